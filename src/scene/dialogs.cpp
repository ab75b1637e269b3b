/*
 * Translates a OneButtonDialog into the widget kit's dialog description, adding the GUI scale and
 * the two icons. The struct is taken by value, so its callback can be moved into the release
 * handler and live on with the dialog.
 */
#include "dialogs.h"

#include "tov/app_context.h"

#include "platform/display/widget_kit.h"

namespace scene {

namespace {
constexpr int okIcon = 15;
}

void newOneButtonDialog(tov::AppContext& our, OneButtonDialog d) {
    our.GUI->newDialog(
        {.name = d.name,
         .y = d.y,
         .width = d.width,
         .scale = qreal(our.GUIScale),
         .title = d.title,
         .icon = dialogIcon,
         .caption = d.text,
         .buttons = {{.caption = d.button,
                      .icon = okIcon,
                      .width = d.buttonWidth,
                      .newLine = d.buttonOnItsOwnRow}},
         .fadeInTime = d.fadeInTime,
         .onRelease = [onRelease = std::move(d.onRelease)](const platform::WidgetEvent&) {
             // Calling an empty std::function would throw, so a dialog without an action skips the
             // call.
             if (onRelease) onRelease();
         }});
}

} // namespace scene
