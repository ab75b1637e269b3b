#pragma once

#include "platform/display/display.h"

namespace scene {

// What the placeholder screens draw: a background four times the content's size in a colour,
// and a text at size 22 centred on the content in a box 300 by 200.
void addPlaceholder(platform::Display& display, platform::Group* view, const QColor& background,
                    const QString& text);

} // namespace scene
