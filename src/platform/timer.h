#pragma once

#include "clock.h"

#include <functional>
#include <memory>

namespace platform {

// A repeating timer on a Clock: every delayMs it calls its tick with the tick's number
// (1, 2, ...); with iterations > 0 it ends after that many ticks, with 0 it runs until
// cancelled. It may be paused (keeping its count and the time left), resumed, cancelled,
// and even destroyed from inside its own tick.
class Timer {
public:
    using Tick = std::function<void(int count)>;

    Timer(Clock& clock, int delayMs, int iterations, Tick tick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void pause();
    void resume();
    void cancel();

    int count() const { return _count; }
    int delay() const { return _delay; }
    bool isPaused() const { return _state == State::Paused; }
    // True until the timer has run its last tick or was cancelled.
    bool isActive() const { return _state == State::Running || _state == State::Paused; }

private:
    enum class State { Running, Paused, Ended };
    void arm(qint64 delayMs);
    void fire();

    Clock& _clock;
    int _delay;
    int _iterations;
    Tick _tick;
    int _count = 0;
    State _state = State::Running;
    Clock::Id _scheduled = 0;
    qint64 _dueAt = 0;
    qint64 _remaining = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace platform
