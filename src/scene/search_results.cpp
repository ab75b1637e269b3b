/*
 * Turns the answer of a running rep search into a list grouped by listing role, or into a help
 * dialog. enter() starts a watcher on the shared rep list and no-reps flag; its ticks reach
 * repListChanged(), which calls build() once an answer is there. build() has sections() make the
 * rows and shows them, and chosen() stores the tapped rep in our.reps.current for the profile
 * screen. The search itself must be started elsewhere, as the search screen does before coming
 * here. exit() undoes both the waiting state and the built state, since the user may leave in
 * either.
 */
#include "search_results.h"

#include "dialogs.h"
#include "list_look.h"
#include "rep_record.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/navigation.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/search_args.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/utils/watchers.h"
#include "tov/widgets.h"

#include "platform/display/widget_kit.h"

namespace scene {

namespace {

const QString list = "SEARCH_RESULTS";
const QString dialog = "WIN_ALERT2";
const QString watchTag = "replist";

// The sections that hold only reps of the searched city.
bool cityOnly(const tov::ListingRole& role) {
    return role.short_ == "city" || role.short_ == "basic";
}

// Whether a rep belongs to a role's section: its role is the role's official name and, in the
// city and local sections, its city is the searched city, letter case included.
bool belongs(const QJsonObject& rep, const tov::ListingRole& role,
             const std::optional<QString>& city) {
    // A rep without a role yields an undefined JSON value, which equals no string, so it fits no
    // section.
    if (rep.value("role") != QJsonValue(role.official)) return false;
    // With no searched city the city-only sections stay empty; the other sections ignore the city
    // altogether.
    return !cityOnly(role) || (city && rep.value("city") == QJsonValue(*city));
}

} // namespace

std::vector<platform::ListRow>
SearchResults::sections(const tov::AppContext& our, const QJsonObject& reps,
                        const std::optional<QString>& city,
                        const std::function<void(QStringList&)>& order) {
    std::vector<platform::ListRow> rows;
    for (const tov::ListingRole& role : our.tov->reps->roles) {
        QStringList names;
        // Each rep is tested against each role, so one that fits no role is left out of the
        // results. QJsonObject yields its keys sorted, so `names` is alphabetical until `order`
        // rearranges it.
        for (auto it = reps.begin(); it != reps.end(); ++it)
            if (belongs(it.value().toObject(), role, city)) names << it.key();
        // A role without reps gets no header. With two reps in the first role and none in the
        // second, the result is three rows: one header and two reps.
        if (names.isEmpty()) continue;
        order(names);
        rows.push_back({.caption = role.display,
                        .id = role.short_,
                        .textColor = our.const_->colors.gray,
                        .bgColor = our.tovThemeColorHead,
                        .selectable = false});
        // Each row carries the whole record as its payload, so chosen() needs no lookup by name.
        // The header rows have none, and they are not selectable.
        for (const QString& name : names) {
            const QJsonObject rep = reps.value(name).toObject();
            rows.push_back({.caption = repText(rep, "full_name"),
                            .iconR = arrowIcon,
                            .payload = QVariant::fromValue(rep)});
        }
    }
    return rows;
}

void SearchResults::enter(const platform::SceneEvent& e) {
    our.backScene = tov::scenes::search;
    our.tovwidgets->showBackButton({.group = e.view});
    our.tovwidgets->showTopTitle();
    // The backdrop goes below the back button made before it, which stays in sight and reach.
    platform::Display::setDepth(newBackdrop(e.view), 0);
    // Reset here because the same screen object can be entered again; a flag left true would keep
    // the new entry from ever building.
    _built = false;
    our.tovwidgets->newLoadingBar(
        {.caption = "Searching...", .scale = 1.5, .group = e.view, .animate = true});

    // The watcher outlives this call, so it captures the group's pointer and not the event. exit()
    // stops the watcher for that reason as well.
    platform::Group* view = e.view;
    tov::watchForChangingValues(
        our, {.tag = watchTag,
              .fetch =
                  [this] {
                      return tov::watchRecord(
                          {{"list", our.tov->reps->list}, {"noreps", our.tov->noreps}});
                  },
              .process = [this, view](const tov::ValueWatchReport& r) { repListChanged(r, view); },
              .delay = 100,
              .maxIterations = 0});
}

// The first tick that finds reps or the no-reps flag builds; later ticks build nothing.
void SearchResults::repListChanged(const tov::ValueWatchReport& report, platform::Group* view) {
    // The flag may be unset, so it is tested for presence before its value: neither an unset nor a
    // false flag counts as an answer.
    const tov::WatchValue noreps = report.all.value("noreps");
    const bool answered = report.all.value("list").notEmpty() || (noreps.flag() && *noreps.flag());
    if (_built || !answered) return;
    build(view);
}

void SearchResults::build(platform::Group* view) {
    our.changingValuesTimer.stop(watchTag);
    our.tovwidgets->destroyLoadingBar();
    // Set before either outcome, so the dialog path also counts as built and a late tick cannot
    // open the dialog twice.
    _built = true;

    const std::optional<QString> city = our.getSearchArgs().city;
    std::vector<platform::ListRow> rows =
        sections(our, *our.tov->reps->list, city,
                 [this](QStringList& names) { our.utils->getShuffledKeys(names); });
    // Reached without any reps, but also when reps were found and none fits a section, for example
    // when the only one is a city listing from another city.
    if (rows.empty()) {
        showNeedHelp();
        our.tovwidgets->hideBackButton();
        return;
    }
    // The list starts at y 0 and brings its own caption, so the top title makes room for it.
    our.tovwidgets->hideTopTitle();
    our.GUI->newList({.name = list,
                      .parent = view,
                      .x = "center",
                      .y = 0,
                      .width = "100%",
                      .height = platform::Display::Height - our.iconBarHeight - 5,
                      .scale = qreal(our.GUIScale),
                      .caption = "Tovrana Search Results",
                      .rows = std::move(rows),
                      .textColor = our.defaultTextColor,
                      .onSelect = [this](const platform::ListEvent& e) { chosen(e); }});
    // The list was made after the back button and covers its place, so the button has to be raised
    // to stay usable.
    our.GUI->bringToFront("BUT_BACK");
}

void SearchResults::showNeedHelp() {
    newOneButtonDialog(
        our, {.name = dialog,
              .width = "80%",
              .fadeInTime = 300,
              .title = "Need Help?",
              .text = "Sorry, we couldn't find a rep matching your search right now.  Please "
                      "provide a bit more information and we'll locate a rep who can help you. ",
              .button = "OK",
              .y = our.iconBarHeight,
              .buttonWidth = "100%",
              .buttonOnItsOwnRow = true,
              .onRelease = [this] {
                  our.tovwidgets->hideBackButton();
                  our.utils->openInBrowser({.url = our.const_->urls.findarep, .confirm = false});
                  our.tovwidgets->showTopTitle();
                  our.tabbar->gotoDefault();
              }});
}

void SearchResults::chosen(const platform::ListEvent& e) {
    // The current rep must be complete before the scene changes, because the profile screen reads
    // it on entry.
    our.reps.current.name = e.row.caption;
    our.reps.current.info = e.row.payload.toJsonObject();
    const tov::SceneTransition& t = our.const_->default_.sceneTransitionArgs;
    our.sceneManager->gotoScene(tov::scenes::userProfile, {.effect = t.effect, .time = t.time});
}

void SearchResults::exit(const platform::SceneEvent&) {
    // The list exists only if build() found rows; leaving during the wait or from the dialog finds
    // none.
    if (our.get(list)) our.GUI->destroy(list);
    our.changingValuesTimer.stop(watchTag);
    our.tovwidgets->destroyLoadingBar();
    our.tovwidgets->hideBackButton();
    our.tovwidgets->hideTopTitle();
    our.backScene.reset();
}

} // namespace scene
