#pragma once

namespace tov {

// Navigation between screens as the app core sees it; the tab bar implements it.
class Navigation {
public:
    virtual ~Navigation() = default;
    // Goes to the scene named in `our.backScene`, else to the search tab.
    virtual void goBack() = 0;
    // Selects the first tab, which shows the search screen.
    virtual void gotoDefault() = 0;
};

} // namespace tov
