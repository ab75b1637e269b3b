#pragma once

#include "platform/display/widget.h"

namespace tov {
struct AppContext;
}

namespace scene {

// The screens' call to action in a window: a shape button 95 % wide and 70 high, 20 points
// below what stands above it, filled green1 with a green1 outline, gray while pressed, its
// caption white and centred. Made by the kit directly: it goes with its window.
void newBigButton(tov::AppContext& our, const QString& name, const QString& window,
                  const QString& caption, int fontSize, platform::WidgetHandler onRelease);

} // namespace scene
