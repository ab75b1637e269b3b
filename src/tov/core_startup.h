#pragma once

#include "app_context.h"

#include <memory>

namespace tov {

// Start-up's steps up to the app start: makes `our`, its settings, the core modules, the
// platform modules of the display when there is one, the URL data service and the device
// identifier. No widget kit, theme, connection test, first requests or tab bar.
std::unique_ptr<AppContext> startCore(Platform platform, AppSettings settings);

} // namespace tov
