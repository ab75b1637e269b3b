#pragma once

#include "platform/display/scene_manager.h"

#include <memory>

namespace tov {
struct AppContext;
}

namespace scene {

// A screen: a scene of the scene manager named after its module ("scene.settings"). It builds
// its widgets when it is entered and destroys them by name when it is left; the scene manager
// purges its view on every scene change.
class Screen {
public:
    explicit Screen(tov::AppContext& our)
        : our(our) {}
    virtual ~Screen() = default;

    // Once, when the scene's view is made (again after each purge).
    virtual void create(const platform::SceneEvent&) {}
    // Each time the screen becomes the current scene.
    virtual void enter(const platform::SceneEvent&) {}
    // Each time another scene replaces it.
    virtual void exit(const platform::SceneEvent&) {}
    // When its view is purged.
    virtual void destroy(const platform::SceneEvent&) {}

protected:
    // A white backdrop in the view, four times the content area, behind all the screen shows.
    platform::RectItem* newBackdrop(platform::Group* view);

    tov::AppContext& our;
};

// Registers a screen under its scene name; the scene manager's handlers own it.
void registerScreen(tov::AppContext& our, const QString& name, std::shared_ptr<Screen> screen);

// Registers every screen of the app (start-up calls it before the tab bar is made).
void registerScreens(tov::AppContext& our);

} // namespace scene
