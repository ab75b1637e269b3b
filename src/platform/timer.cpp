/*
 * Runs a repeating tick as a chain of one-shot schedules on the clock: arm() books one call, and
 * fire() counts it, runs the tick and arms the next.
 */
#include "timer.h"

#include "call_in.h"

namespace platform {

Timer::Timer(Clock& clock, int delayMs, int iterations, Tick tick)
    : _clock(clock)
    , _delay(qMax(0, delayMs))
    , _iterations(qMax(0, iterations))
    , _tick(std::move(tick)) {
    arm(_delay);
}

Timer::~Timer() {
    *_alive = false;
    if (_scheduled) _clock.cancel(_scheduled);
}

void Timer::arm(qint64 delayMs) {
    _dueAt = _clock.nowMs() + delayMs;
    std::weak_ptr<bool> alive = _alive;
    _scheduled = _clock.schedule(delayMs, [this, alive] {
        if (auto a = alive.lock(); a && *a) fire();
    });
}

void Timer::fire() {
    _scheduled = 0;
    if (_state != State::Running) return;
    ++_count;
    if (_iterations > 0 && _count >= _iterations) _state = State::Ended;
    // Held outside the timer, so it can still be read after a tick that destroyed it.
    auto alive = _alive;
    // Copy the tick: it may cancel or destroy this timer while it runs.
    Tick tick = _tick;
    callIn("timer tick", [&] { tick(_count); });
    // A tick that pauses and resumes has already armed the next call; _scheduled then prevents a
    // second one.
    if (*alive && _state == State::Running && !_scheduled) arm(_delay);
}

void Timer::pause() {
    if (_state != State::Running) return;
    _state = State::Paused;
    if (_scheduled) {
        // With 1000 ms due and 300 gone, 700 remain for resume().
        _remaining = qMax<qint64>(0, _dueAt - _clock.nowMs());
        _clock.cancel(_scheduled);
        _scheduled = 0;
    } else {
        _remaining = _delay;
    }
}

void Timer::resume() {
    if (_state != State::Paused) return;
    _state = State::Running;
    arm(_remaining);
}

void Timer::cancel() {
    if (_state == State::Ended) return;
    _state = State::Ended;
    if (_scheduled) {
        _clock.cancel(_scheduled);
        _scheduled = 0;
    }
}

} // namespace platform
