/*
 * Runs delayed calls on Qt timers or on a hand-moved queue. Both clocks drop a call from their
 * records before running it through callIn, so the call may schedule others or cancel its own id,
 * and an exception it throws does not stop later calls.
 */
#include "clock.h"

#include "call_in.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace platform {

namespace {
QElapsedTimer& monotonic() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

RealClock::RealClock() {
    // Starts the shared stopwatch now rather than at the first nowMs().
    monotonic();
}

RealClock::~RealClock() {
    // Deleting the timers drops the waiting calls, which hold this clock's address.
    for (auto& [id, timer] : _pending)
        delete timer;
}

qint64 RealClock::nowMs() const {
    return monotonic().elapsed();
}

qint64 RealClock::nowSeconds() const {
    return QDateTime::currentSecsSinceEpoch();
}

Clock::Id RealClock::schedule(qint64 delayMs, std::function<void()> fn) {
    const Id id = _next++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)] {
        auto it = _pending.find(id);
        if (it == _pending.end()) return;
        // The timer is still emitting and its connection owns fn, so it is deleted later, not
        // here.
        it->second->deleteLater();
        _pending.erase(it);
        callIn("timer", fn);
    });
    _pending.emplace(id, timer);
    timer->start(int(qMax<qint64>(0, delayMs)));
    return id;
}

void RealClock::cancel(Id id) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    it->second->stop();
    it->second->deleteLater();
    _pending.erase(it);
}

ManualClock::ManualClock(qint64 startSeconds)
    : _startSeconds(startSeconds >= 0 ? startSeconds : QDateTime::currentSecsSinceEpoch()) {}

Clock::Id ManualClock::schedule(qint64 delayMs, std::function<void()> fn) {
    const Id id = _next++;
    const qint64 due = _nowMs + qMax<qint64>(0, delayMs);
    _queue.emplace(Key{due, id}, std::move(fn));
    // Lets cancel() rebuild the queue key from the id alone.
    _dueOf.emplace(id, due);
    return id;
}

void ManualClock::cancel(Id id) {
    auto it = _dueOf.find(id);
    if (it == _dueOf.end()) return;
    _queue.erase(Key{it->second, id});
    _dueOf.erase(it);
}

void ManualClock::advance(qint64 ms) {
    const qint64 target = _nowMs + qMax<qint64>(0, ms);
    while (!_queue.empty() && _queue.begin()->first.due <= target) {
        auto node = _queue.extract(_queue.begin());
        _dueOf.erase(node.key().id);
        // Time stands at the due moment while the call runs, so new delays count from there. In
        // advance(200) from 0, a call at 100 that schedules another 50 ms on has it run at 150, in
        // the same advance.
        _nowMs = node.key().due;
        callIn("timer", node.mapped());
    }
    _nowMs = target;
}

} // namespace platform
