/*
 * Makes the common backdrop and connects screens to the scene manager.
 */
#include "screen.h"

#include "tov/app_context.h"

namespace scene {

platform::RectItem* Screen::newBackdrop(platform::Group* view) {
    return our.display->newRect(
        view, QRectF(0, 0, 4 * platform::Display::Width, 4 * platform::Display::Height));
}

void registerScreen(tov::AppContext& our, const QString& name, std::shared_ptr<Screen> screen) {
    // Each handler holds its own shared pointer to the same screen, so one object serves every
    // visit and its members keep their values between entries.
    our.sceneManager->registerScene(
        name, {.create = [screen](const platform::SceneEvent& e) { screen->create(e); },
               .enter = [screen](const platform::SceneEvent& e) { screen->enter(e); },
               .exit = [screen](const platform::SceneEvent& e) { screen->exit(e); },
               .destroy = [screen](const platform::SceneEvent& e) { screen->destroy(e); }});
}

} // namespace scene
