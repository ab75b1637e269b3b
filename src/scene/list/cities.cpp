/*
 * Waits for the city data, then runs a two-level list: letters first, then the cities of a letter.
 * Entering starts a watch, whose report leads to citiesChanged and from there, once per entry, to
 * build. build turns the names into _groups, which chosen later reads by index to swap the rows of
 * the same list widget. Picking a city stores it and goes to _target, which was settled on entry.
 * Exit stops the watch and drops the groups.
 */
#include "cities.h"

#include "picker.h"
#include "scene/list_look.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/utils/watchers.h"
#include "tov/widgets.h"

#include "platform/display/widget_kit.h"

namespace scene {

namespace {

const QString window = "WINDOW_CITYLETTERS";
const QString text = "TEXT_CHOOSECITYLETTER";
const QString list = "LST_CITY";
const QString watchTag = "cities";
const QString otherGroup = "#";

// The group of a city name: its first letter folded to one of "A"-"Z" (case and accents
// dropped), or "#" when it begins with anything else ("ß" folds to "SS", "Ĳ" to "IJ").
QString groupOf(const QString& name) {
    // Compatibility decomposition splits an accented letter into its base and its marks, and the
    // loop drops the marks: "É" becomes "E" plus an accent, and only "E" is kept.
    QString folded;
    for (const QChar c : name.left(1).normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing) folded += c;
    folded = folded.toUpper();
    // The size test comes first, so an empty name, which folds to nothing, goes to "#" without
    // folded[0] being read. "ß" has size 2 after upper-casing and lands there too.
    return folded.size() == 1 && folded[0] >= u'A' && folded[0] <= u'Z' ? folded : otherGroup;
}

} // namespace

// Names are first collected by group, then the groups are walked in display order. Within a group
// the cities keep the order of cityNames; nothing is sorted here.
Cities::Groups Cities::groups(const QStringList& cityNames) {
    QMap<QString, std::vector<platform::ListRow>> byGroup;
    for (const QString& name : cityNames)
        byGroup[groupOf(name)].push_back({.caption = name});

    QStringList order;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        order << QString(QChar(c));
    // Added last so that "#" follows "Z"; a QMap's own key order would put it before "A".
    order << otherGroup;

    // The letter rows point at their city lists by position, so that the city lists alone
    // hold a link (to their parent, the letter list).
    Groups result{std::make_shared<platform::RowList>(), {}};
    // The payload is the size of cities before the push, which is the index the new list gets.
    // "Austin", "Élan" and "29 Palms" give the rows A, E and # with payloads 0, 1 and 2. Skipping
    // empty groups in both vectors together keeps them aligned.
    for (const QString& group : order) {
        if (!byGroup.contains(group)) continue;
        result.letters->rows.push_back(choiceRow(group, true, int(result.cities.size())));
        // Each city list shares ownership of the letter list. A shared pointer back from the
        // letters would form a cycle, and neither side would ever be freed.
        result.cities.push_back(std::make_shared<const platform::RowList>(
            platform::RowList{std::move(byGroup[group]), result.letters}));
    }
    return result;
}

void Cities::create(const platform::SceneEvent& e) {
    our.tovwidgets->hideTopTitle();
    newBackdrop(e.view);
}

void Cities::enter(const platform::SceneEvent& e) {
    // The screen object is reused between visits, so the flag must be reset or a second entry
    // would never build its list.
    _built = false;
    _target = nextSceneOr(e.params, tov::scenes::search);
    // Cities already in memory are not requested again; the watch below picks them up either way,
    // so there is one path to build.
    if (our.tov->cities().isEmpty()) our.tov->loadCities();
    our.tovwidgets->newLoadingBar(
        {.caption = "Loading Cities", .scale = 1.5, .group = e.view, .animate = true});

    platform::Group* view = e.view;
    tov::watchForChangingValues(
        our, {.tag = watchTag,
              .fetch =
                  [this] {
                      return tov::watchRecord({{"cities", our.tov->cities()}});
                  },
              .process = [this, view](const tov::ValueWatchReport& r) { citiesChanged(r, view); },
              .delay = 50,
              .maxIterations = 0});
}

// The first tick that finds cities stops the watch (it ends at its next tick) and builds once.
void Cities::citiesChanged(const tov::ValueWatchReport& report, platform::Group* view) {
    // A report may still come after the stop, and _built keeps it from making a second window and
    // list under the same names.
    if (_built || !report.all.value("cities").notEmpty()) return;
    our.changingValuesTimer.stop(watchTag);
    build(view);
    _built = true;
}

void Cities::build(platform::Group* view) {
    // The names are dereferenced without a check, which relies on build being called only after a
    // report has shown the cities to be filled.
    _groups = groups(*our.tov->cityNames());

    const int height = platform::Display::Height - our.titleBarHeight - our.iconBarHeight;
    our.GUI->newWindow({.name = window,
                        .parent = view,
                        .x = 0,
                        .y = our.titleBarHeight,
                        .width = "100%",
                        .height = height,
                        .scale = qreal(our.GUIScale),
                        .titleBar = false,
                        .margin = 0});

    our.tovwidgets->addText(
        {.name = text,
         .group = window,
         .caption = "To choose your City or Town, please select the letter your City or Town "
                    "starts with from this list.",
         .x = 0,
         .y = 0,
         .width = "100%",
         .fontSize = qreal(our.const_->fonts.small.size),
         .margin = 5});
    const platform::Widget* shownText = our.GUI->find(text);
    // The list starts where the text ends, so the text has to exist and be measured first. With a
    // window height of 400 and a text height of 40, the list begins at 40 and is 355 high, ending
    // 5 above the bottom.
    const qreal textHeight = shownText ? shownText->size().height() : 0;

    our.GUI->newList({.name = list,
                      .parent = window,
                      .x = "center",
                      .y = textHeight,
                      .width = "100%",
                      .height = height - textHeight - 5,
                      .scale = qreal(our.GUIScale),
                      .rows = _groups.letters->rows,
                      .textColor = our.defaultTextColor,
                      .scrollbar = platform::Scrollbar::Always,
                      .border = listShadow(),
                      .onSelect = [this](const platform::ListEvent& e) { chosen(e); }});

    our.tovwidgets->showBackButton({.group = view});
    our.tovwidgets->destroyLoadingBar();
}

void Cities::chosen(const platform::ListEvent& e) {
    // The parent list tells the two levels apart: city lists have the letter list as parent, the
    // letter list has none. An event without a list is treated as a letter row.
    if (!e.list || e.list->parentList == nullptr) {
        // A letter row: its city list slides in.
        const int group = e.row.payload.toInt();
        auto* shown = our.GUI->get<platform::ListWidget>(list);
        // Guards against a vanished widget and an index outside the current groups.
        if (shown && group >= 0 && group < int(_groups.cities.size()))
            shown->setRows(_groups.cities[group], platform::Slide::Left);
        return;
    }
    our.tov->city(e.row.caption);
    gotoWithSelectorsTransition(our, _target);
}

// The screen can be left before any city arrives, so the watch and the loading bar are dealt with
// here as well as on the path that builds the list.
void Cities::exit(const platform::SceneEvent&) {
    our.changingValuesTimer.stop(watchTag);
    _groups = {};
    our.utils->destroyNamedWidgets({QStringList{window, text, list}});
    our.tovwidgets->destroyLoadingBar();
    our.tovwidgets->hideBackButton();
}

} // namespace scene
