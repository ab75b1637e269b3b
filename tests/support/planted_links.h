#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// A stand-in for the system's temporary folder in which links lead, from every name the app's
// temporary folder could be guessed by (the fixed name it once had, and its pattern), to one
// folder elsewhere: what a user of the same machine could plant there.
class PlantedLinks {
    QTemporaryDir _machine; // made first: the folders below lie in it

public:
    const QString system;    // the system's temporary folder
    const QString elsewhere; // where the links lead
    const QStringList planted{"tovrana", "tovrana-", "tovrana-XXXXXX"};

    PlantedLinks()
        : system(_machine.filePath("tmp"))
        , elsewhere(_machine.filePath("elsewhere")) {
        _made = QDir().mkpath(system) && QDir().mkpath(elsewhere);
        for (const QString& name : planted)
            _made = QFile::link(elsewhere, system + '/' + name) && _made;
    }

    bool made() const { return _made; }
    // Empty while every link leads where it did and nothing was written where they lead; else
    // what changed.
    QString changes() const {
        QStringList changed = QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : planted)
            if (QFileInfo(system + '/' + name).symLinkTarget() != elsewhere)
                changed << "the link " + name;
        return changed.join(", ");
    }

private:
    bool _made = false;
};

// TMPDIR, the system's temporary folder as Qt reads it, set for the length of a scope.
class TemporaryFolderSetting {
public:
    explicit TemporaryFolderSetting(const QString& path)
        : _had(qEnvironmentVariableIsSet("TMPDIR"))
        , _old(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderSetting() {
        if (_had)
            qputenv("TMPDIR", _old);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
    bool _had;
    QByteArray _old;
};

} // namespace testing
