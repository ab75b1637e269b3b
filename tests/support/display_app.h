#pragma once

// The whole app on a display, as start-up makes it: the manual clock, private folders, the
// recording native services, a 320 by 480 view, and a driver that touches it as a user would.
#include "app_fixture.h"

#include "platform/display/alerts.h"
#include "platform/display/display.h"
#include "platform/display/test_driver.h"

namespace widgets {
class TabBar;
}

namespace testing {

class DisplayApp {
public:
    // Runs all of start-up; the probe fails unless the settings point it at a live port.
    explicit DisplayApp(tov::AppSettings settings = testSettings(), const QString& documents = {},
                        qreal scale = 1);
    ~DisplayApp();

    tov::AppContext& our() { return *ctx; }
    widgets::TabBar& tabbar();
    // Lets the manual clock run, so transitions and timers move on.
    void wait(int ms) { driver.wait(ms); }

    QTemporaryDir dir;
    platform::ManualClock clock;
    platform::Folders folders;
    platform::Http http;
    RecordingNative native{folders.temporary()};
    platform::Display display;
    platform::DisplayView view;
    platform::DisplayAlerts alerts{display};
    std::unique_ptr<tov::AppContext> ctx;
    std::unique_ptr<platform::TestDriver> driver_;
    platform::TestDriver& driver;
};

} // namespace testing
