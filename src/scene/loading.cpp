/*
 * Draws a fixed placeholder when the view is made and adds a spinner for the time the screen is
 * current. The spinner is kept by pointer, since exit has to remove exactly the one enter made.
 */
#include "loading.h"

#include "placeholder.h"

#include "tov/app_context.h"

#include "platform/display/stock_widgets.h"

namespace scene {

using platform::Display;

void Loading::create(const platform::SceneEvent& e) {
    addPlaceholder(*our.display, e.view, QColor(255, 255, 255, 255), "Loading...");
}

void Loading::enter(const platform::SceneEvent& e) {
    _spinner = our.stockWidgets->newSpinner({.parent = e.view,
                                             .left = Display::Width / 2,
                                             .top = Display::Height / 2,
                                             .width = Display::Width / 3,
                                             .height = Display::Height / 3});
}

void Loading::exit(const platform::SceneEvent&) {
    our.display->remove(_spinner);
    // The screen object stays after exit, so the pointer is cleared rather than left pointing at a
    // removed spinner.
    _spinner = nullptr;
}

} // namespace scene
