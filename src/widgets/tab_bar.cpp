/*
 * Builds the tab bar at the bottom of the main group and decides how to move between scenes. One
 * table ties each tab to its scene; createTabBar builds the tabs from it and
 * findTabIdFromSceneName searches it. goBack picks a target and hands it to gotoTabOrScene, which
 * selects a tab when the scene has one and otherwise asks the scene manager directly. The bar
 * exists only after createTabBar, so the code that selects a tab tests _bar first.
 */
#include "tab_bar.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/errors.h"
#include "tov/scene_names.h"
#include "tov/utils/utils.h"

#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"

namespace widgets {

namespace {

struct TabSpec {
    const char* label;
    const char* scene;
    const char* icon; // the file stem under images/tabbar/
};

// The order fixes the tab numbers, which count from 1. gotoDefault selects tab 1, so moving Search
// from the front would change the default tab.
const TabSpec tabs[] = {
    {"Search", tov::scenes::search, "PL_Search"},
    {"Free Listing", tov::scenes::getlisted, "PL_Add"},
    {"Social", tov::scenes::social, "PL_Facebook"},
    {"Settings", tov::scenes::settings, "PL_HorizSlider"},
};

} // namespace

TabBar::TabBar(tov::AppContext& our)
    : our(our)
    , _labelColor(our.const_->colors.green1)
    , _labelColorSelected(our.const_->colors.gray) {}

void TabBar::createTabBar() {
    platform::TabBarOptions options{.parent = our.main.group,
                                    .left = 0,
                                    .top = platform::Display::Height - 52,
                                    .width = platform::Display::Width};
    for (const TabSpec& spec : tabs) {
        const QString scene = QString::fromLatin1(spec.scene);
        const QString stem = QString::fromLatin1(spec.icon);
        options.tabs.push_back({.label = QString::fromLatin1(spec.label),
                                .id = scene,
                                .icon = "images/tabbar/normal_2x/" + stem + "_2x.png",
                                .iconSelected = "images/tabbar/selected_2x/" + stem + "_2x_Hit.png",
                                .iconSize = {34, 34},
                                .labelColor = _labelColor,
                                .labelColorSelected = _labelColorSelected,
                                .fontSize = 10,
                                .bold = true,
                                .onPress =
                                    [this, scene](const platform::TabEvent&) {
                                        // The transition is read when the tab is pressed, while
                                        // the scene name was copied into the handler when the bar
                                        // was built.
                                        const auto& t = our.const_->default_.sceneTransitionArgs;
                                        our.sceneManager->gotoScene(scene, {t.effect, t.time});
                                    },
                                .selected = false});
    }
    _bar = our.stockWidgets->newTabBar(options);
}

void TabBar::gotoDefault() {
    if (_bar) _bar->setSelected(1, true);
}

// Gives the place in the table plus one, to match setSelected: the settings scene is at index 3
// and gives 4. A scene without a tab gives nullopt, but a missing scene name fails the
// requirement.
std::optional<int> TabBar::findTabIdFromSceneName(const std::optional<SceneArgs>& args) const {
    TOV_REQUIRE(args.has_value(), "need args");
    TOV_REQUIRE(args->scene.has_value(), "need a scene name");
    for (int i = 0; i < int(std::size(tabs)); ++i)
        if (*args->scene == QString::fromLatin1(tabs[i].scene)) return i + 1;
    return std::nullopt;
}

void TabBar::gotoTabOrScene(const SceneArgs& args) {
    const QString previous = our.sceneManager->previousScene();
    const auto& slideLeft = our.const_->selectors.sceneTransitonArgs;
    // Without a target, goes to the previous scene, or stays put if there is none. This must come
    // before the tab search, which requires a scene name.
    if (!args.scene) {
        if (!previous.isEmpty())
            our.sceneManager->gotoScene(previous, {slideLeft.effect, slideLeft.time});
        return;
    }
    const std::optional<int> tab = findTabIdFromSceneName(args);
    if (!tab) {
        our.sceneManager->gotoScene(*args.scene, {slideLeft.effect, slideLeft.time});
        return;
    }
    // This test covers only scenes with a tab; others have already gone to the scene manager
    // above, even if they are current.
    if (*args.scene == our.sceneManager->currentScene()) {
        our.utils->bugx("tried to go the current scene!?");
        return;
    }
    // Makes no gotoScene call of its own: the selection is handed to the bar.
    if (_bar) _bar->setSelected(*tab, true);
}

void TabBar::goBack() {
    // An unset or empty backScene means the search scene, so gotoTabOrScene always gets a target
    // here and its previous-scene branch is not used.
    const bool usable = our.backScene.has_value() && !our.backScene->isEmpty();
    gotoTabOrScene({usable ? *our.backScene : QString(tov::scenes::search)});
}

} // namespace widgets
