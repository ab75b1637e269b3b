/*
 * Lets the user settle a company and a location, then starts the rep search. enter() rebuilds the
 * window from the current selection and fills the location part in one of three ways: buttons for
 * a complete location, a picker button once automatic location has failed, or a timed wait. Two
 * watchers share our.changingValuesTimer: "search" starts the search ahead of the tap, and
 * "location" polls until the location is complete or its checks run out. exit() stops the first
 * but only pauses the second, so the next entry can take the wait up again. Widgets are found by
 * name, so a name must be freed before it is used again.
 */
#include "search.h"

#include "big_button.h"
#include "dialogs.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/location.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/utils/watchers.h"
#include "tov/widgets.h"

#include "platform/display/widget_kit.h"

namespace scene {

namespace {

const QString window = "WINDOW_SEARCH";
const QString chooseLocation = "BUTT_CHOOSE_LOC";
const QString searchButton = "SEARCH_BUTTON";
const QString searchTag = "search";
const QString locationTag = "location";
// The wait for automatic location: 80 checks, 100 ms apart, counted on this screen only.
constexpr int locationDelayMs = 100;
// Together with the delay above this gives the location about 8 seconds: 80 x 100 ms.
constexpr int locationChecks = 80;

} // namespace

Search::Search(tov::AppContext& our)
    : Screen(our) {
    // The selection is read at each call, not stored, so two calls can differ if the user picks
    // something in between. The lambda captures the app context and not the screen. The state goes
    // in as its abbreviation, while checkLocation() looks at state().
    our.getSearchArgs = [&our] {
        tov::Tov& tov = *our.tov;
        return tov::SearchArgs{.company = tov.company(),
                               .country = tov.country(),
                               .state = tov.stateAbbrev(),
                               .city = tov.city()};
    };
}

void Search::create(const platform::SceneEvent& e) {
    our.display->newRect(e.view,
                         QRectF(0, 0, 2 * platform::Display::Width, 2 * platform::Display::Height));
}

void Search::enter(const platform::SceneEvent& e) {
    our.tovwidgets->showTopTitle();
    our.tovwidgets->hideBackButton();
    // Set before the branch below, which starts the wait through this hook and not by a direct
    // call.
    our.findLocation = [this] { findLocation(); };

    // The title bar's height is used only when the constants set no top; a top of 0 counts as set.
    const int top = our.const_->screen.content.top.value_or(our.titleBarHeight);
    our.GUI->newWindow(
        {.name = window,
         .parent = e.view,
         .x = 0,
         .y = top,
         .width = "100%",
         .height = platform::Display::Height - our.iconBarHeight - our.titleBarHeight - 10,
         .scale = qreal(our.GUIScale),
         .titleBar = false,
         .margin = 0});
    _widgets << window;

    const auto& fonts = our.const_->fonts;
    const auto addLine = [this, &fonts](const QString& name, const QString& caption) {
        our.GUI->newLabel({.name = name,
                           .parent = window,
                           .x = "center",
                           .width = "100%",
                           .scale = qreal(our.GUIScale),
                           .caption = caption,
                           .textColor = our.const_->colors.green1,
                           .fontSize = qreal(fonts.large.size),
                           .textAlign = platform::TextAlign::Center});
        _widgets << name;
    };
    addLine("ASEARCH1", "Find a Rep From");
    addChoiceButton("ASEARCH2", "Company", [this](const platform::WidgetEvent&) {
        gotoScene(tov::scenes::listCompanies);
    });
    addLine("ASEARCH3", "Near");

    const tov::SearchArgs args = our.getSearchArgs();
    // A complete location is tested first, so one chosen by hand wins over an earlier failure of
    // automatic location. The wait starts only when the location is incomplete and no failure has
    // been recorded.
    if (args.hasLocation())
        showLocationButtons();
    else if (our.tov->autoLocationFailed()) {
        our.tovwidgets->destroyLoadingBar();
        addChooseLocationButton();
    } else
        our.findLocation();

    // With a complete location showLocationButtons() has already made SEARCH; this call then
    // replaces it, so one button remains either way.
    addSearchButton();
    layOut();
    // Tested on each entry, so the dialog comes back until a company is chosen.
    if (!args.hasCompany()) welcome();
}

void Search::exit(const platform::SceneEvent&) {
    // The window comes first and takes its children (the loading bar included) with it.
    our.utils->destroyNamedWidgets({_widgets});
    // "search" can simply be stopped because addSearchButton() asks for it again on the next
    // entry. The location wait is paused instead, so that findLocation() can resume it. Left
    // running, it could find the location and add buttons to a window that is gone.
    our.changingValuesTimer.stop(searchTag);
    tov::pauseChangingValuesTimer(our, locationTag);
    our.tovwidgets->hideTopTitle();
    our.tovwidgets->destroyLoadingBar();
}

void Search::addChoiceButton(const QString& name, const QString& kind,
                             platform::WidgetHandler onRelease) {
    our.GUI->newButton({.name = name,
                        .parent = window,
                        .x = "center",
                        .scale = qreal(our.GUIScale),
                        .caption = our.tov->location->choose_caption(kind),
                        .color = our.const_->colors.green1,
                        .textColor = our.const_->colors.white,
                        .fontSize = qreal(our.const_->fonts.normal.size),
                        .textAlign = platform::TextAlign::Center,
                        .onRelease = std::move(onRelease)});
    _widgets << name;
}

void Search::addChooseLocationButton() {
    // Made by the building block, so its name goes to `our.currentWidgets`, not to the
    // screen's list: it goes with the window.
    our.tovwidgets->addButton({.name = chooseLocation,
                               .group = window,
                               .caption = "Choose a Location",
                               .fontSize = qreal(our.const_->fonts.smaller.size),
                               .onRelease = [this](const platform::WidgetEvent&) {
                                   gotoScene(tov::scenes::listCountries);
                               }});
}

void Search::showLocationButtons() {
    // The picker button exists only on some paths into this method, hence the test before
    // destroying it.
    if (our.get(chooseLocation)) our.GUI->destroy(chooseLocation);
    our.tovwidgets->destroyLoadingBar();

    // Each button depends on the value it builds on: City needs a state, State needs a country,
    // and Country is always offered. After a timeout with only the country known, the user sees
    // State and Country but no City.
    if (our.utils->notEmpty(our.tov->state()))
        addChoiceButton("BUT_CITY", "City", [this](const platform::WidgetEvent&) {
            if (our.utils->notEmpty(our.tov->city())) askForCity();
        });
    if (our.utils->notEmpty(our.tov->countryName()))
        addChoiceButton("BUT_STATE", "State", [this](const platform::WidgetEvent&) {
            gotoScene(tov::scenes::listStates);
        });
    addChoiceButton("BUT_COUNTRY", "Country", [this](const platform::WidgetEvent&) {
        gotoScene(tov::scenes::listCountries);
    });

    // SEARCH was made before the location buttons when a wait came first. Making it again puts it
    // back at the end of the sentence, and the layout must follow to place the new widgets.
    addSearchButton();
    layOut();
}

void Search::addSearchButton() {
    // The old button goes first because this method can run more than once per entry, and the name
    // may stand for one widget only.
    if (our.get(searchButton)) our.GUI->destroy(searchButton);
    newBigButton(our, searchButton, window, "SEARCH", our.const_->fonts.huge.size,
                 [this](const platform::WidgetEvent&) { search(); });
    _widgets << searchButton;

    // A "search" watcher that runs already keeps running: one per entry.
    tov::watchForChangingValues(
        our, {.tag = searchTag,
              .fetch =
                  [this] {
                      const tov::SearchArgs args = our.getSearchArgs();
                      return tov::watchRecord({{"company", args.company},
                                               {"country", args.country},
                                               {"state", args.state},
                                               {"city", args.city}});
                  },
              .process = [this](const tov::ValueWatchReport& r) { searchInAdvance(r); },
              .delay = 500,
              .maxIterations = 0});
}

void Search::layOut() {
    // The window may not be there, in which case there is nothing to lay out.
    if (auto* shown = our.GUI->get<platform::Window>(window)) shown->layout();
}

// An empty state counts as present here: after a cleared location the search still starts.
void Search::searchInAdvance(const tov::ValueWatchReport& report) {
    // The city is watched but not required here: with company, country and state present, a
    // missing city does not hold the early search back. A tap on SEARCH is judged separately, by
    // canSearch().
    for (const char* key : {"company", "country", "state"})
        if (report.all.value(key).isNothing()) return;
    our.tov->reps->search();
}

void Search::findLocation() {
    our.tovwidgets->newLoadingBar(
        {.caption = "Fetching Location", .scale = 1, .group = window, .animate = true});
    our.tov->location->loadOrRefresh();
    // A wait paused before its stop took effect would end at its next tick and leave the bar
    // for ever: a new wait takes its place instead.
    const bool stopping = our.changingValuesTimer.cancelWatchForChangingValues(locationTag);
    // Resuming a paused wait is enough, so the method returns without starting a second one. A new
    // watch is made when there was nothing to resume or when a stop was still pending.
    if (!stopping && tov::resumeChangingValuesTimer(our, locationTag)) return;
    tov::watchForChangingValues(
        our, {.tag = locationTag,
              .fetch =
                  [this] {
                      // The check does its work as a side effect of fetching. The record returned
                      // is empty because no values need comparing, which is also why the process
                      // handler does nothing.
                      checkLocation();
                      return tov::WatchRecord();
                  },
              .process = [](const tov::ValueWatchReport&) {},
              .delay = locationDelayMs,
              .maxIterations = locationChecks,
              .handleMaxIterations = [this](const tov::ValueWatchReport&) { locationTimedOut(); }});
}

// The wait's check takes the state's name; the search's own test takes its abbreviation.
void Search::checkLocation() {
    tov::Tov& tov = *our.tov;
    // Country, state and city must all be there. Until then the tick ends here and the next one
    // looks again.
    if (tov.country().isEmpty() || !our.utils->notEmpty(tov.state()) ||
        !our.utils->notEmpty(tov.city()))
        return;
    // Without the stop, later ticks would add the buttons again. The stop may still be pending
    // when the check limit is reached: if the 80th check succeeds, locationTimedOut() still runs
    // and recognises the success by that pending stop.
    our.changingValuesTimer.stop(locationTag);
    _locationFound = true;
    showLocationButtons();
}

void Search::locationTimedOut() {
    // The last check found the location: the wait has succeeded.
    if (our.changingValuesTimer.cancelWatchForChangingValues(locationTag)) return;
    // The flag changes later behaviour: enter() offers the picker button instead of waiting, and
    // notReady() sends the user to the countries instead of asking for patience.
    our.tov->autoLocationFailed(true);
    newOneButtonDialog(our, {.name = "WIN_NOAUTOLOC",
                             .width = "65%",
                             .title = "Please Choose a Location",
                             .text = "Sorry, we couldn't automatically find your location.",
                             .button = "Choose Location",
                             .onRelease = [this] { gotoScene(tov::scenes::listCountries); }});
    // Done after a failure too: it removes the loading bar and leaves at least the Country button,
    // so the user can still choose once the dialog is gone.
    showLocationButtons();
}

void Search::search() {
    const tov::SearchArgs args = our.getSearchArgs();
    if (!args.canSearch()) {
        notReady(args);
        return;
    }
    // The search is started before the scene changes, because the results screen only watches for
    // an answer and never starts a search itself.
    our.tov->reps->search();
    gotoScene(tov::scenes::searchResults);
}

// An incomplete location goes before a missing company. Once automatic location has failed
// there is nothing to wait for, so the user is sent to the country picker too.
void Search::notReady(const tov::SearchArgs& args) {
    // These defaults cover a missing company; the test below overwrites both text and action when
    // the location is incomplete.
    QString text = "Please choose a company to search for reps from.";
    std::function<void()> ok = [this] { gotoScene(tov::scenes::listCompanies); };
    if (!args.hasLocation()) {
        // _locationFound together with an incomplete location means that a wait succeeded earlier
        // and the location has been lost or changed since.
        if (_locationFound || our.tov->autoLocationFailed()) {
            text = "Please choose a location.";
            ok = [this] { gotoScene(tov::scenes::listCountries); };
        } else {
            // No action goes with this text: the user stays on the screen while the location
            // loads.
            text = "Please wait for your location to finish loading before searching.";
            ok = nullptr;
        }
    }
    newOneButtonDialog(our, {.name = "WIN_SEARCHNOTREADY",
                             .width = "65%",
                             .text = text,
                             .button = "OK",
                             .onRelease = std::move(ok)});
}

void Search::welcome() {
    newOneButtonDialog(our, {.name = "WIN_PLEASECHOOSECOMPANY",
                             .width = "90%",
                             .fadeInTime = 1000,
                             .title = "Welcome :)",
                             .text = "Thanks for trying the Tovrana App!  We're excited to help "
                                     "you find a direct sales rep.  Please choose a company to "
                                     "get started.",
                             .button = "Choose a Company",
                             .onRelease = [this] { gotoScene(tov::scenes::listCompanies); }});
}

void Search::askForCity() {
    const QString state = our.tov->state().value_or(QString());
    our.GUI->newDialog({.name = "WIN_CITYSTATEQUESTION",
                        .width = "70%",
                        .scale = qreal(our.GUIScale),
                        .title = "",
                        .icon = dialogIcon,
                        .caption = "Would you like to choose a new city from " + state +
                                   " or from a different state?",
                        .buttons = {{.caption = "From " + state, .width = "auto"},
                                    {.caption = "From another state", .width = "auto"},
                                    {.caption = "Nevermind", .width = "auto"}},
                        .fadeInTime = 500,
                        .onRelease = [this](const platform::WidgetEvent& e) {
                            // Buttons count from 1 in the order listed above. With the state Ohio,
                            // 1 is "From Ohio" and opens the cities, 2 opens the states, and 3,
                            // "Nevermind", matches neither test, so nothing follows.
                            if (e.button == 1) gotoScene(tov::scenes::listCities);
                            if (e.button == 2) gotoScene(tov::scenes::listStates);
                        }});
}

void Search::gotoScene(const QString& scene) {
    const tov::SceneTransition& t = our.const_->default_.sceneTransitionArgs;
    our.sceneManager->gotoScene(scene, {.effect = t.effect, .time = t.time});
}

} // namespace scene
