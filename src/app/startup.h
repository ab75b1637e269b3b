#pragma once

#include "tov/app_context.h"

#include <memory>

namespace widgets {
class TabBar;
}

namespace app {

// `main`: makes `our` with the core's start-up (tov::startCore), then loads the widget theme,
// tests the connection, sends the first directory requests and shows the tab bar on the
// platform's display. Returns the context the event loop then runs on.
std::unique_ptr<tov::AppContext> startUp(tov::Platform platform, tov::AppSettings settings);

// The tab bar module that start-up made.
widgets::TabBar& tabBar(tov::AppContext& our);

} // namespace app
