/*
 * Draws only the shared placeholder, once for each time its view is made.
 */
#include "myreps.h"

#include "placeholder.h"

#include "tov/app_context.h"

namespace scene {

void MyReps::create(const platform::SceneEvent& e) {
    addPlaceholder(*our.display, e.view, QColor(204, 255, 204, 255), "myreps stuff goes here");
}

} // namespace scene
