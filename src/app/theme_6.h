#pragma once

#include "platform/display/theme.h"

namespace tov {
struct AppContext;
}

namespace app {

// The app's widget theme: frameless windows, dialogs as opaque white panels, text in the
// system font and green1, a flat grey selected row. Fonts and text colours are taken from
// `our` at the moment it is called.
platform::Theme theme_6(const tov::AppContext& our);

// A second theme record with drawn window frames and a soft shadow; nothing loads it.
platform::Theme theme_7(const tov::AppContext& our);

} // namespace app
