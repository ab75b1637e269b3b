/*
 * Builds a column of texts and buttons inside one window, with two buttons that open web addresses
 * in the browser. Only the window is entered in our.currentWidgets, the shared list that exit
 * works from, because its children go with it. Exit also clears the shared web view pointer, so
 * the next screen starts with both empty.
 */
#include "getlisted.h"

#include "big_button.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

#include "platform/display/widget_kit.h"
#include "platform/native.h"

namespace scene {

namespace {
const QString window = "WINDOW_GETLISTED";
}

void GetListed::create(const platform::SceneEvent& e) {
    newBackdrop(e.view);
}

void GetListed::enter(const platform::SceneEvent& e) {
    // The window lays its widgets out as they join it: each on its own row, centred.
    our.GUI->newWindow({.name = window,
                        .parent = e.view,
                        .x = 0,
                        .y = 0,
                        .width = platform::Display::Width,
                        .height = platform::Display::Height - our.iconBarHeight - 10,
                        .scale = qreal(our.GUIScale),
                        .titleBar = false,
                        .margin = 0,
                        .layout = true});
    // Listed before its children: destroying it on exit takes them along, and their names are
    // then passed over.
    our.currentWidgets << window;

    // The window stacks its children in the order they are added, so the order of these calls is
    // the order on screen: text, text, free listing button, text, learn more button.
    our.tovwidgets->addText({.name = "GETLISTED_TEXT1",
                             .group = window,
                             .caption = "Want to Grow Your Direct Sales Business?"});
    our.tovwidgets->addText({.name = "GETLISTED_TEXT2",
                             .group = window,
                             .caption = "Claim your FREE Basic Listing on Tovrana!"});
    // Must stay between the second and third text, since its place comes only from when it is
    // added.
    addFreeListingButton();
    our.tovwidgets->addText(
        {.name = "GETLISTED_TEXT3",
         .group = window,
         .caption = "Want to be found by even more people?  Get a Featured Listing."});
    our.tovwidgets->addButton({.name = "BUTTON_GETLISTED_LEARNMORE",
                               .group = window,
                               .caption = "Learn More",
                               .onRelease = [this](const platform::WidgetEvent&) {
                                   our.utils->openInBrowser({.url = our.const_->urls.tovmarketing});
                               }});
}

// Its name stays out of `our.currentWidgets`: it goes with the window.
void GetListed::addFreeListingButton() {
    // The handler captures this, so the screen object has to outlive the button; the handlers
    // registered with the scene manager keep it alive.
    newBigButton(our, "GETLISTED_FREEBUTTON", window, "FREE LISTING", our.const_->fonts.larger.size,
                 [this](const platform::WidgetEvent&) {
                     our.utils->openInBrowser({.url = our.const_->urls.tovfreelisting});
                 });
}

void GetListed::exit(const platform::SceneEvent&) {
    // Destroys whatever the shared list names, not just this screen's window. Clearing it
    // afterwards keeps these names from being destroyed again on a later exit.
    if (!our.currentWidgets.isEmpty()) {
        our.utils->destroyNamedWidgets({our.currentWidgets});
        our.currentWidgets.clear();
    }
    // Null when no web view is open. It is removed from display first, and only then is the
    // pointer given up.
    if (our.webViewObj) {
        our.webViewObj->remove();
        our.webViewObj.reset();
    }
}

} // namespace scene
