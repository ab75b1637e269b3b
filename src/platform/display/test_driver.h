#pragma once

#include "display.h"

#include <QEvent>
#include <QString>

namespace platform {

class DisplayAlerts;
class ManualClock;
class SceneManager;
class WidgetKit;

// Saves the display's content (320 by 480 points at the given scale, the content scale when 0)
// as a PNG file; false when it cannot be written.
bool saveScreenshot(Display& display, const QString& file, qreal scale = 0);
// Saves a screenshot once delayMs have passed on the display's clock and hands done the result;
// this is what "--screenshot FILE" does once start-up has settled.
void saveScreenshotLater(Display& display, const QString& file, int delayMs,
                         std::function<void(bool ok)> done);

// Drives the display as a user would: real mouse events on the view's viewport at the points
// where the content shows, plus what tests need to read and answer. Any part may be absent;
// with a manual clock, waits advance it instead of running the event loop.
class TestDriver {
public:
    struct Parts {
        DisplayView* view = nullptr;
        WidgetKit* kit = nullptr;
        SceneManager* scenes = nullptr;
        DisplayAlerts* alerts = nullptr;
        ManualClock* clock = nullptr;
        // Where screenshots go when TOVRANA_SCREENSHOTS names no folder.
        QString screenshots;
    };
    // A driver for the parts given.
    explicit TestDriver(Parts parts);

    // A finger goes down, moves (holding) and lifts at points of the content area.
    void press(const QPointF& point);
    void moveTo(const QPointF& point);
    void release(const QPointF& point);
    // Press and release at one point.
    void tap(const QPointF& point);
    // Press at from, move in steps to to, release there.
    void drag(const QPointF& from, const QPointF& to, int steps = 8);
    // The same at the centre of a named widget; false when there is no such widget.
    bool press(const QString& name);
    bool release(const QString& name);
    bool tap(const QString& name);

    // A widget's caption as drawn ("" when there is none).
    QString caption(const QString& name) const;
    // A widget's rectangle in content points (empty when there is none).
    QRectF rect(const QString& name) const;

    // Lets time pass: advances the manual clock, or runs the event loop for that long.
    void wait(int ms);
    // Waits until the scene is current and its change has ended; false after timeoutMs.
    bool waitForScene(const QString& name, int timeoutMs = 5000);
    // Waits for a dialog to fade in and releases its button n; false when it is not there.
    bool answerDialog(const QString& name, int button);
    // Taps button n of the alert in front; false when there is no alert or no such button.
    bool answerAlert(int button);

    // Saves the display into $TOVRANA_SCREENSHOTS (else the parts' screenshots folder) under a
    // file name, at a scale (the content scale when 0); returns the full path, empty when it
    // failed or there is no folder.
    QString screenshot(const QString& fileName, qreal scale = 0) const;

private:
    void send(QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons);

    Parts _p;
    bool _down = false;
};

} // namespace platform
