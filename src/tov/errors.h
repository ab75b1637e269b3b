#pragma once

#include <QString>
#include <stdexcept>

namespace tov {

// A broken promise between callers inside the app (a missing required argument): the
// message says what was missing. It is caught and reported at the event-loop boundary.
class ProgrammingError : public std::logic_error {
public:
    explicit ProgrammingError(const QString& message)
        : std::logic_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace tov

#define TOV_REQUIRE(cond, message)                                                                 \
    do {                                                                                           \
        if (!(cond)) throw ::tov::ProgrammingError(message);                                       \
    } while (false)
