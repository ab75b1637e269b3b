#pragma once

#include "tov/app_context.h"

#include <memory>

namespace widgets {
class TabBar;
}

namespace app {

struct StartupSwitches {
    bool runUnitTests = false;
    // Ends start-up once the context, its core modules and the device identifier are made.
    bool skipAppStart = false;
};

// `main`: makes `our`, loads the modules, identifies the device, tests the connection and
// sends the first directory requests. Returns the context the event loop then runs on.
std::unique_ptr<tov::AppContext> startUp(tov::Platform platform, tov::AppSettings settings,
                                         StartupSwitches switches = {});

// The tab bar module that start-up made.
widgets::TabBar& tabBar(tov::AppContext& our);

} // namespace app
