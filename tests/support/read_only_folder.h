#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace testing {

// A folder and its files made read-only for the length of a test: their modes for a user,
// and the immutable flag where the test runs as root (whom no mode stops).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder)
        : _folder(std::move(folder)) {
        setModes(false);
        if (writable()) _immutable = chattr("+i");
    }
    ~ReadOnlyFolder() {
        if (_immutable) chattr("-i");
        setModes(true);
    }
    // True when a new file can be made in the folder.
    bool writable() const {
        QFile probe(_folder + "/probe");
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made) probe.remove();
        return made;
    }

private:
    QStringList paths() const {
        QStringList all{_folder};
        for (const QString& name : QDir(_folder).entryList(QDir::Files | QDir::Hidden))
            all << _folder + '/' + name;
        return all;
    }
    void setModes(bool write) const {
        for (const QString& path : paths()) {
            QFile::Permissions p = QFile::ReadOwner | QFile::ReadUser;
            if (QFileInfo(path).isDir()) p |= QFile::ExeOwner | QFile::ExeUser;
            if (write) p |= QFile::WriteOwner | QFile::WriteUser;
            QFile::setPermissions(path, p);
        }
    }
    bool chattr(const QString& flag) const {
        return QProcess::execute("chattr", QStringList{flag} + paths()) == 0;
    }

    QString _folder;
    bool _immutable = false;
};

} // namespace testing
