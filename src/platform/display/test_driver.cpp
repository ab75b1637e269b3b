/*
 * Plays the user's part on a display: it sends mouse events, waits for things to happen and saves
 * pictures. Calls that name a widget, dialog button or alert button look up its rectangle and use
 * the centre, and every gesture ends in send(). The waiting methods all go through wait(), so they
 * work alike on a manual clock and in real time.
 */
#include "test_driver.h"

#include "alerts.h"
#include "platform/clock.h"
#include "scene_manager.h"
#include "widget_kit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QThread>

namespace platform {

bool saveScreenshot(Display& display, const QString& file, qreal scale) {
    return display.savePng(file, scale);
}

void saveScreenshotLater(Display& display, const QString& file, int delayMs,
                         std::function<void(bool ok)> done) {
    // The display may be deleted before the delay is over; the guard is then null and done gets
    // false.
    QPointer<Display> guard = &display;
    display.clock().schedule(delayMs, [guard, file, done = std::move(done)] {
        const bool ok = guard && saveScreenshot(*guard, file);
        if (done) done(ok);
    });
}

TestDriver::TestDriver(Parts parts)
    : _p(parts) {}

void TestDriver::send(QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons) {
    if (!_p.view) return;
    QWidget* viewport = _p.view->viewport();
    const QPointF local = _p.view->viewportTransform().map(point);
    // Qt names the button that caused an event apart from those held during it. A move has no
    // causing button, and a release no longer counts the left button as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // The event is delivered before this returns, so its handlers have already run when the caller
    // goes on.
    QCoreApplication::sendEvent(viewport, &event);
}

void TestDriver::press(const QPointF& point) {
    _down = true;
    send(QEvent::MouseButtonPress, point, Qt::LeftButton);
}

void TestDriver::moveTo(const QPointF& point) {
    send(QEvent::MouseMove, point, _down ? Qt::LeftButton : Qt::NoButton);
}

void TestDriver::release(const QPointF& point) {
    _down = false;
    send(QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void TestDriver::tap(const QPointF& point) {
    press(point);
    release(point);
}

void TestDriver::drag(const QPointF& from, const QPointF& to, int steps) {
    press(from);
    // The press was at the start point, so the steps begin at 1 and the last one lands exactly on
    // the end point. Over 80 points, 8 steps move 10 each.
    for (int i = 1; i <= qMax(1, steps); ++i)
        moveTo(from + (to - from) * (qreal(i) / qMax(1, steps)));
    release(to);
}

bool TestDriver::press(const QString& name) {
    const QRectF r = rect(name);
    // An unknown widget and one without area both give an empty rectangle.
    if (r.isEmpty()) return false;
    press(r.center());
    return true;
}

bool TestDriver::release(const QString& name) {
    const QRectF r = rect(name);
    if (r.isEmpty()) return false;
    release(r.center());
    return true;
}

bool TestDriver::tap(const QString& name) {
    const QRectF r = rect(name);
    if (r.isEmpty()) return false;
    tap(r.center());
    return true;
}

QString TestDriver::caption(const QString& name) const {
    const Widget* w = _p.kit ? _p.kit->find(name) : nullptr;
    return w ? w->shownCaption() : QString();
}

QRectF TestDriver::rect(const QString& name) const {
    const Widget* w = _p.kit ? _p.kit->find(name) : nullptr;
    return w ? w->sceneRect() : QRectF();
}

void TestDriver::wait(int ms) {
    if (_p.clock) {
        _p.clock->advance(ms);
        // Advancing the clock does not run the event loop, so events posted meanwhile are handled
        // here.
        QCoreApplication::processEvents();
        return;
    }
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from using a full processor core.
        QThread::msleep(2);
    }
}

bool TestDriver::waitForScene(const QString& name, int timeoutMs) {
    if (!_p.scenes) return false;
    auto reached = [&] { return _p.scenes->currentScene() == name && !_p.scenes->isChanging(); };
    // The condition is tested before the timeout, so a scene already reached succeeds even with a
    // timeout of 0. The count adds up the waits asked for, not measured time.
    for (int waited = 0; !reached(); waited += 10) {
        if (waited >= timeoutMs) return false;
        wait(10);
    }
    return true;
}

bool TestDriver::answerDialog(const QString& name, int button) {
    auto* dialog = _p.kit ? _p.kit->get<Dialog>(name) : nullptr;
    if (!dialog || dialog->buttonRect(button).isEmpty()) return false;
    // Let it fade in far enough to take touches.
    for (int waited = 0; dialog->opacity() <= 0 && waited < 5000; waited += 10)
        wait(10);
    // The rectangle is read again because waiting let the dialog go on changing.
    tap(dialog->buttonRect(button).center());
    return true;
}

bool TestDriver::answerAlert(int button) {
    AlertBox* box = _p.alerts ? _p.alerts->top() : nullptr;
    if (!box || box->buttonRect(button).isEmpty()) return false;
    tap(box->buttonRect(button).center());
    return true;
}

QString TestDriver::screenshot(const QString& fileName, qreal scale) const {
    // The parts' folder counts only when the variable is not set.
    const QString folder = qEnvironmentVariable("TOVRANA_SCREENSHOTS", _p.screenshots);
    if (!_p.view || folder.isEmpty()) return {};
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    return saveScreenshot(_p.view->display(), path, scale) ? path : QString();
}

} // namespace platform
