#pragma once

#include <exception>
#include <utility>

namespace platform {

// Reports on the console an exception that reached a place where the event loop calls in, as a
// warning "WHERE failed: WHAT" (a warning, so that a test can fail on it).
void reportFailure(const char* where, const std::exception& error);

// Runs work at a place where the event loop calls in (a touch, a timer, an HTTP completion, a
// scene change, an alert's answer, a key): an exception it throws is reported and goes no
// further, so the app answers the next event as before.
template <class Work> void callIn(const char* where, Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& error) {
        reportFailure(where, error);
    }
}

} // namespace platform
