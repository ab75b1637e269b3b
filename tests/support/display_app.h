#pragma once

// The whole app on a display, as start-up makes it: the manual clock, private folders, the
// recording native services, a 320 by 480 view, and a driver that touches it as a user would.
#include "app_fixture.h"

#include "platform/display/alerts.h"
#include "platform/display/display.h"
#include "platform/display/test_driver.h"
#include "platform/position.h"

namespace widgets {
class TabBar;
}

namespace testing {

class DisplayApp {
public:
    // A returning user has a company and a location chosen, so the search screen shows its
    // buttons at once; a new user is welcomed and waits for automatic location.
    enum class User { Returning, New };

    // Runs all of start-up; the probe fails unless the settings point it at a live port. The
    // settings' position source is used unless it is "system" (the test machine has none).
    // A returning user's choices are stored in a documents folder made for the test.
    explicit DisplayApp(tov::AppSettings settings = testSettings(), const QString& documents = {},
                        qreal scale = 1, User user = User::Returning);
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
    std::unique_ptr<platform::PositionSource> position;
    platform::Display display;
    platform::DisplayView view;
    platform::DisplayAlerts alerts{display};
    std::unique_ptr<tov::AppContext> ctx;
    std::unique_ptr<platform::TestDriver> driver_;
    platform::TestDriver& driver;
};

} // namespace testing
