/*
 * Describes one button from the app context's colours and scale and has the GUI kit make it in the
 * window of the given name. Nothing is returned or kept here: the caller hears from the button
 * through onRelease, which is moved into the description.
 */
#include "big_button.h"

#include "tov/app_context.h"
#include "tov/constants.h"

#include "platform/display/widget_kit.h"

namespace scene {

void newBigButton(tov::AppContext& our, const QString& name, const QString& window,
                  const QString& caption, int fontSize, platform::WidgetHandler onRelease) {
    // Fill and outline share this one colour, so the outline shows only where the two differ, as
    // when the pressed colour replaces the fill.
    const QColor green1 = our.const_->colors.green1;
    our.GUI->newShapeButton({.name = name,
                             .parent = window,
                             .x = "center",
                             .y = "auto",
                             .width = "95%",
                             .height = 70,
                             .scale = qreal(our.GUIScale),
                             .caption = caption,
                             .color = green1,
                             .textColor = our.const_->colors.white,
                             .pressedColor = our.const_->colors.gray,
                             .border = {.kind = platform::Border::Kind::Normal,
                                        .color = green1,
                                        .width = 1,
                                        .corner = 1},
                             .fontSize = qreal(fontSize),
                             .textAlign = platform::TextAlign::Center,
                             .enabled = true,
                             .onRelease = std::move(onRelease),
                             .marginTop = 20});
}

} // namespace scene
