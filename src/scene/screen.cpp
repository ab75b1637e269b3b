#include "screen.h"

#include "tov/app_context.h"
#include "tov/errors.h"

#include <QDebug>

namespace scene {

namespace {

// Runs a screen's handler; a programming error is reported, never let into the event loop.
template <class F> void guarded(const QString& name, F&& f) {
    try {
        f();
    } catch (const tov::ProgrammingError& e) {
        qCritical().noquote() << name << "failed:" << e.message();
    }
}

} // namespace

void registerScreen(tov::AppContext& our, const QString& name, std::shared_ptr<Screen> screen) {
    our.sceneManager->registerScene(
        name,
        {.create =
             [screen, name](const platform::SceneEvent& e) {
                 guarded(name, [&] { screen->create(e); });
             },
         .enter = [screen, name](
                      const platform::SceneEvent& e) { guarded(name, [&] { screen->enter(e); }); },
         .exit = [screen,
                  name](const platform::SceneEvent& e) { guarded(name, [&] { screen->exit(e); }); },
         .destroy =
             [screen, name](const platform::SceneEvent& e) {
                 guarded(name, [&] { screen->destroy(e); });
             }});
}

} // namespace scene
