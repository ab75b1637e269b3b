#pragma once

// Waits for what the loopback directory or another process does, bounded in real time, and
// the request log as an HTTP client leaves it.
#include "request_log.h"

#include "platform/clock.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

namespace testing {

// Lets the manual clock follow real time, about 10 ms a step, until done() holds: the app's
// timers run while the directory answers, and never ahead of real time, so a limit of the
// app's own (a watcher's last tick, a time-out) is at least as long in real time as it says.
// False once realMs of real time have passed.
inline bool followRealTime(platform::ManualClock& clock, const std::function<bool()>& done,
                           int realMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    qint64 followed = 0;
    while (!done()) {
        if (timer.elapsed() > realMs) return false;
        QTest::qWait(10);
        const qint64 now = timer.elapsed();
        clock.advance(now - followed);
        followed = now;
    }
    return true;
}

} // namespace testing
