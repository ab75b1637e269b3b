#pragma once

// The files a process holds open, as /proc tells them: what a test reads to see a write under
// way, a part file left open, or how a socket was made.
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace testing {

struct OpenFile {
    QString fd;     // its number
    QString link;   // /proc/PID/fd/N, which opens the file itself
    QString target; // what the link names: a path ("... (deleted)" for one unlinked or not yet
                    // linked in), or "socket:[INODE]"
    int flags = 0;  // its open flags (O_ACCMODE, O_NONBLOCK, O_CLOEXEC, ...)
};

inline QList<OpenFile> openFiles(qint64 pid = ::getpid()) {
    QList<OpenFile> open;
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        OpenFile file{fd, fds + '/' + fd};
        char target[4096];
        const ssize_t size =
            ::readlink(QFile::encodeName(file.link).constData(), target, sizeof target);
        if (size <= 0) continue; // closed meanwhile
        file.target = QFile::decodeName(QByteArray(target, size));
        const QByteArray info = fileBytes(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        const qsizetype at = info.indexOf("flags:");
        if (at >= 0) file.flags = info.mid(at + 6).split('\n').first().trimmed().toInt(nullptr, 8);
        open << file;
    }
    return open;
}

} // namespace testing
