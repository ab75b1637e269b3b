#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace platform {

// A file written aside and renamed over `path` only once every byte of it is known to be on
// disk: each write's count is checked, then the buffer is flushed and the file synced (a full
// disk shows at one of these), its size compared with what was written, and only then is it
// committed. Any failure cancels the write and leaves the file at `path` as it was. QSaveFile
// alone is not enough: the last flush, inside its commit, may fail without being counted, and
// then an empty or partial file is renamed into place.
class SaveFile {
public:
    explicit SaveFile(const QString& path);
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool open();
    // Appends bytes; false, with the write cancelled, when not all of them were written.
    bool write(const QByteArray& bytes);
    // Replaces the file at the path by what was written; false, with it unchanged, on any
    // failure, and always once an earlier step failed.
    bool commit();
    // Drops what was written; the file at the path stays as it was.
    void cancel();

    bool isOpen() const { return _file.isOpen(); }
    QString fileName() const { return _file.fileName(); }
    // What failed, with the path: "Cannot write PATH: REASON"; empty while nothing failed.
    QString errorString() const { return _error; }

private:
    bool fail(const QString& reason);

    QSaveFile _file;
    qint64 _written = 0;
    QString _error;
};

// Writes bytes as the whole file at path in the way of SaveFile; false, with the earlier file
// whole, on any failure (the reason in *error when given).
bool saveFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
