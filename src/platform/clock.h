#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

class QTimer;

namespace platform {

// The source of time for timers and file ages. The real clock runs on Qt's event loop;
// the manual clock moves only when a test advances it, so waits of seconds take no time.
class Clock {
public:
    using Id = quint64;
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 nowMs() const = 0;
    // Wall-clock time in whole seconds since the epoch (file ages are counted in these).
    virtual qint64 nowSeconds() const = 0;
    // Calls fn once, delayMs from now, from the event loop (real) or from advance() (manual).
    virtual Id schedule(qint64 delayMs, std::function<void()> fn) = 0;
    // Forgets a scheduled call; an id already run or cancelled is ignored.
    virtual void cancel(Id id) = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    ~RealClock() override;
    qint64 nowMs() const override;
    qint64 nowSeconds() const override;
    Id schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(Id id) override;

private:
    Id _next = 1;
    std::unordered_map<Id, QTimer*> _pending;
};

class ManualClock final : public Clock {
public:
    // Starts at the given wall-clock second (now, by default) so file times stay meaningful.
    explicit ManualClock(qint64 startSeconds = -1);
    qint64 nowMs() const override { return _nowMs; }
    qint64 nowSeconds() const override { return _startSeconds + _nowMs / 1000; }
    Id schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(Id id) override;

    // Moves time forward by ms, running every call that falls due on the way, in time order
    // (calls due at the same moment run in the order they were scheduled).
    void advance(qint64 ms);
    // Number of calls waiting.
    std::size_t pending() const { return _queue.size(); }

private:
    struct Key {
        qint64 due;
        Id id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    qint64 _startSeconds;
    qint64 _nowMs = 0;
    Id _next = 1;
    std::map<Key, std::function<void()>> _queue;
    std::unordered_map<Id, qint64> _dueOf;
};

} // namespace platform
