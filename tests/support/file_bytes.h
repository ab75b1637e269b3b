#pragma once

// Files read for checks byte for byte: a file's bytes, and a folder's files with theirs.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace testing {

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder's files, hidden ones too, by name, with their bytes.
using Files = QMap<QString, QByteArray>;

inline Files filesOf(const QString& folder) {
    Files files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(info.fileName(), fileBytes(info.filePath()));
    return files;
}

} // namespace testing
