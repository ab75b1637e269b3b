#pragma once

#include "app/config.h"
#include "platform/clock.h"
#include "platform/display/alerts.h"
#include "platform/display/display.h"
#include "platform/display/scene_manager.h"
#include "platform/display/test_driver.h"
#include "platform/display/widget_kit.h"
#include "platform/folders.h"
#include "support/reported_failures.h"

#include <QCoreApplication>
#include <QEvent>

// A display on the manual clock in a view at the given scale, with the widget kit on the
// app's theme sheets, a scene manager, the alerts and a driver for all of them.
struct DisplayFixture {
    explicit DisplayFixture(qreal scale = 1)
        : view(display, QSize(qRound(320 * scale), qRound(480 * scale))) {
        testing::failOnReportedFailures();
        view.show();
        kit.loadTheme(platform::Theme{}, "themes/theme_6/");
    }
    ~DisplayFixture() {
        // Objects removed from the display are deleted once the event loop gets to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    platform::ManualClock clock;
    platform::Display display{clock, config::contentArea(), platform::Folders::defaultResources()};
    platform::DisplayView view;
    platform::WidgetKit kit{display};
    platform::SceneManager scenes{display};
    platform::DisplayAlerts alerts{display};
    platform::TestDriver driver{{&view, &kit, &scenes, &alerts, &clock, TOV_TEST_SCREENSHOTS}};
};
