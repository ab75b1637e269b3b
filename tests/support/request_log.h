#pragma once

// The loopback directory's request log as an HTTP client leaves it.
#include <QStringList>

namespace testing {

// The paths with every repeat dropped, the first of each kept in its place. An HTTP client
// sends an idempotent GET again when the connection closes before it has read the answer
// (an answer ended by the close, or cut short, can look so to it), so where the number of
// requests is not the point, a log is compared without its repeats.
inline QStringList withoutRepeats(const QStringList& paths) {
    QStringList once;
    for (const QString& path : paths)
        if (!once.contains(path)) once << path;
    return once;
}

} // namespace testing
