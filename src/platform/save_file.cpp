#include "save_file.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SaveFile::SaveFile(const QString& path)
    : _file(path) {}

bool SaveFile::open() {
    _written = 0;
    _error.clear();
    return _file.open(QIODevice::WriteOnly) || fail(_file.errorString());
}

bool SaveFile::write(const QByteArray& bytes) {
    if (!_error.isEmpty() || !_file.isOpen()) return false;
    const qint64 count = _file.write(bytes);
    if (count > 0) _written += count;
    if (count != bytes.size())
        return fail(
            _file.errorString() +
            QString(" (%1 of %2 bytes written)").arg(qMax<qint64>(count, 0)).arg(bytes.size()));
    return true;
}

bool SaveFile::commit() {
    if (!_error.isEmpty()) return false;
    if (!_file.isOpen()) return fail("not open");
    // The buffered rest goes out here, where its failure is seen, not inside the commit.
    if (!_file.flush()) return fail(_file.errorString());
    int synced;
    do {
        synced = ::fsync(_file.handle());
    } while (synced != 0 && errno == EINTR);
    // EINVAL: a file that cannot be synced (no such support), which is no failure to write.
    if (synced != 0 && errno != EINVAL) return fail("sync: " + qt_error_string(errno));
    struct stat st {};
    if (::fstat(_file.handle(), &st) != 0) return fail("stat: " + qt_error_string(errno));
    if (st.st_size != _written)
        return fail(QString("%1 bytes on disk of %2 written").arg(st.st_size).arg(_written));
    if (!_file.commit()) {
        _error = "Cannot write " + _file.fileName() + ": " + _file.errorString();
        return false;
    }
    return true;
}

void SaveFile::cancel() {
    if (!_file.isOpen()) return;
    _file.cancelWriting();
    _file.commit(); // after the cancel this removes the file written aside, nothing else
}

bool SaveFile::fail(const QString& reason) {
    _error = "Cannot write " + _file.fileName() + ": " + reason;
    cancel();
    return false;
}

bool saveFile(const QString& path, const QByteArray& bytes, QString* error) {
    SaveFile file(path);
    const bool saved = file.open() && file.write(bytes) && file.commit();
    if (!saved && error) *error = file.errorString();
    return saved;
}

} // namespace platform
