/*
 * Builds the loading animation from the sheet description and starts it.
 */
#include "sprites_logic.h"

#include "sprites.h"

#include "platform/display/sprite.h"

namespace sprites_logic {

using platform::Display;

platform::Sprite* addSprite(Display& display) {
    const SheetDescriptor::Sheet& sheet = sprites().getSheet();
    auto images = std::make_shared<platform::ImageSheet>(display, "sprites.png", sheet.frames,
                                                         sheet.sheetContentSize);
    // Frames 1 to 3 lie from right to left, so playing backward crosses the sheet from left to
    // right, about 167 ms a frame.
    auto* sprite = new platform::Sprite(display, std::move(images),
                                        {{.name = "loading",
                                          .start = 1,
                                          .count = 3,
                                          .time = 500,
                                          .loopCount = 0,
                                          .loopDirection = "backward"}},
                                        display.layer(Display::Layer::Top));
    sprite->setOpacity(0.1);
    // Stretches the 50 by 50 frame over the whole content area.
    sprite->setSize(QSizeF(Display::Width, Display::Height));
    sprite->setPos(0, 0);
    sprite->play();
    return sprite;
}

} // namespace sprites_logic
