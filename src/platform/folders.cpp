/*
 * Settles where the app's files lie and handles the links, times and names of files there. A
 * Folders object holds three root paths, and callers ask it for a path before they open a
 * document, since reading and writing treat symbolic links differently. The static helpers and
 * newTemporaryFolder() use no object and work on the paths they are given.
 */
#include "folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#ifndef TOVRANA_RESOURCE_DIR
#define TOVRANA_RESOURCE_DIR ""
#endif

namespace platform {

Folders::Folders(QString documents, QString resources, QString temporary)
    : _documents(std::move(documents))
    , _resources(std::move(resources))
    , _temporary(std::move(temporary)) {
    QDir().mkpath(_documents);
    QDir().mkpath(_temporary);
}

QString Folders::defaultDocuments() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/documents";
}

QString Folders::defaultResources() {
    // An executable in /opt/x/bin looks in /opt/x/share/tovrana; canonicalPath() takes the ".."
    // out.
    const QString beside = QCoreApplication::applicationDirPath() + "/../share/tovrana";
    if (QFileInfo::exists(beside)) return QDir(beside).canonicalPath();
    return QString::fromUtf8(TOVRANA_RESOURCE_DIR);
}

QString Folders::writablePath(const QString& name) const {
    const QString path = documentsPath(name);
    // isSymLink() looks at the link itself, so a link to nothing is removed too.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
    return path;
}

QString Folders::readablePath(const QString& name) const {
    const QString path = documentsPath(name);
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath(); // empty for a link to nothing
    // Both sides are canonical, as the documents folder may itself be reached through a link. The
    // added '/' keeps a sibling out: "/a/documents-old/x" does not start with "/a/documents/".
    const bool inside =
        !target.isEmpty() && target.startsWith(QDir(_documents).canonicalPath() + '/');
    return inside ? path : QString();
}

qint64 Folders::fileTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return -1;
    return info.lastModified().toSecsSinceEpoch();
}

bool Folders::touch(const QString& path, qint64 seconds) {
    QFile file(path);
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file; a missing file is
    // created.
    if (!file.open(QIODevice::ReadWrite)) return false;
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds),
                            QFileDevice::FileModificationTime);
}

bool Folders::shareFile(const QString& from, const QString& path) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray aside = target + ".share";
    ::unlink(aside.constData()); // left by a run that ended in between
    // link() fails on a name in use, hence the unlink before it. Both names then share one file,
    // so a later write in place through either shows in both.
    if (::link(source.constData(), aside.constData()) != 0) return false;
    if (::rename(aside.constData(), target.constData()) == 0) return true;
    ::unlink(aside.constData());
    return false;
}

QStringList Folders::list(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

std::unique_ptr<QTemporaryDir> newTemporaryFolder(const QString& parent, QString* error) {
    // QDir::tempPath() is empty where TMPDIR names no folder; the pattern would lie at the root.
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = "cannot make a temporary folder in " +
                     (base.isEmpty() ? qEnvironmentVariable("TMPDIR") : base) + ": " + reason;
        return nullptr;
    };
    if (base.isEmpty()) return failed("no such folder");
    auto folder = std::make_unique<QTemporaryDir>(base + "/tovrana-XXXXXX");
    if (!folder->isValid()) return failed(folder->errorString());
    // Made by the call above, so it is ours; checked all the same, and its mode set exactly.
    const QByteArray path = QFile::encodeName(folder->path());
    struct stat st {};
    // lstat() does not follow a link, and chmod() runs only once the type and the owner have
    // passed. On failure the QTemporaryDir goes out of scope and removes its folder.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ::chmod(path.constData(), S_IRWXU) != 0)
        return failed("it is not a folder of this user's own");
    return folder;
}

} // namespace platform
