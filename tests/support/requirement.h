#pragma once

#include "tov/errors.h"

#include <QString>

#include <functional>

namespace testing {

// The message of the programming error that fn stops with; empty when it does not stop.
inline QString requirement(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const tov::ProgrammingError& e) {
        return e.message();
    }
    return {};
}

} // namespace testing
