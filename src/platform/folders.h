#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace platform {

// The app's three folders: documents (private to the app, where the cache lives), resources
// (the app's own read-only files) and temporary (downloads).
class Folders {
public:
    Folders(QString documents, QString resources, QString temporary);

    // The app-private documents folder: AppDataLocation + "/documents".
    static QString defaultDocuments();
    // The resources shipped with the app: beside the executable when installed, else the source
    // tree.
    static QString defaultResources();

    const QString& documents() const { return _documents; }
    const QString& resources() const { return _resources; }
    const QString& temporary() const { return _temporary; }

    QString documentsPath(const QString& name) const { return _documents + '/' + name; }
    QString resourcePath(const QString& name) const { return _resources + '/' + name; }
    QString temporaryPath(const QString& name) const { return _temporary + '/' + name; }
    // The path of a document about to be written: a symbolic link there is removed first, so
    // the write makes a regular file in the folder and never reaches the link's target.
    QString writablePath(const QString& name) const;
    // The path of a document to read; empty when it is a link that leads out of the folder.
    QString readablePath(const QString& name) const;

    // Modification time in whole seconds since the epoch; -1 when the file does not exist.
    static qint64 fileTime(const QString& path);
    // Sets the modification time (whole seconds since the epoch).
    static bool touch(const QString& path, qint64 seconds);
    // Gives `path` the file at `from` under a second name (a hard link made aside and renamed
    // over `path`, so a reader sees the old file or the new one, never a part). False, with
    // `path` unchanged, where the file system cannot.
    static bool shareFile(const QString& from, const QString& path);
    // Names of the entries of a folder, "." and ".." included, as a directory listing gives them.
    static QStringList list(const QString& folder);

private:
    QString _documents;
    QString _resources;
    QString _temporary;
};

// The app's own temporary folder for one run: a new folder with a random name under `parent`
// (the system's temporary folder when empty), made by this call with mode 0700, so that no
// link or folder that stood at a name before is used, and no other user or instance shares
// it. It goes, with what it holds, when the object ends. Null when no such folder can be made
// (the reason in *error when given).
std::unique_ptr<QTemporaryDir> newTemporaryFolder(const QString& parent = {},
                                                  QString* error = nullptr);

} // namespace platform
