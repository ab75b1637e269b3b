#pragma once

#include "tov/navigation.h"

#include <QColor>
#include <QString>

#include <optional>

namespace platform {
class TabBar;
}
namespace tov {
struct AppContext;
}

namespace widgets {

struct SceneArgs {
    std::optional<QString> scene;
};

// The tab bar at the bottom of the display ("Search", "Free Listing", "Social", "Settings"),
// whose tab ids are the scene names they show, and the navigation between screens.
class TabBar : public tov::Navigation {
public:
    // Takes the two label colours from the constants, as they are now.
    explicit TabBar(tov::AppContext& our);

    // Makes the bar in the main group, with no tab marked.
    void createTabBar();
    // Selects tab 1 from code, which runs its action: the search screen with "slideUp".
    void gotoDefault() override;
    // The index (from 1) of the first tab whose id is the scene; nothing when none has it.
    std::optional<int> findTabIdFromSceneName(const std::optional<SceneArgs>& args) const;
    // Goes to a scene through its tab when it has one, else with the selectors' transition.
    void gotoTabOrScene(const SceneArgs& args = {});
    // Goes to `our.backScene` when it is a non-empty text, else to the search screen.
    void goBack() override;

    // The bar made by createTabBar, or nothing before.
    platform::TabBar* bar() const { return _bar; }

private:
    tov::AppContext& our;
    QColor _labelColor;
    QColor _labelColorSelected;
    platform::TabBar* _bar = nullptr;
};

} // namespace widgets
