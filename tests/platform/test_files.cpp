// The platform's own files: a file written aside that replaces the earlier one only when all of
// it is on disk, and the app's temporary folder, made afresh for each run.
#include "platform/folders.h"
#include "platform/save_file.h"

#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/planted_links.h"
#include "support/reported_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The names in a folder, links and hidden files too.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void init() {
        testing::failOnReportedFailures();
        QVERIFY(QDir(_dir.path()).removeRecursively() && QDir().mkpath(_dir.path()));
    }

    // Written in two pieces, with a file size limit (a full disk) for one step: whatever fails,
    // the later steps fail too (a piece with room again must not make a file with a gap), the
    // commit replaces nothing, and nothing is left beside the earlier file.
    void aFailureAtAnyStepLeavesTheEarlierFile_data() {
        QTest::addColumn<int>("first"); // bytes of each piece
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("limited"); // the step under the limit: 0, 1 the pieces, 2 commit
        QTest::addColumn<int>("limit");
        QTest::newRow("the first piece cut, room for the second") << 100000 << 10 << 0 << 50000;
        QTest::newRow("the second piece cut") << 100000 << 100000 << 1 << 150000;
        QTest::newRow("buffered pieces, the disk full at the commit") << 10 << 10 << 2 << 0;
    }
    void aFailureAtAnyStepLeavesTheEarlierFile() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, limited);
        QFETCH(int, limit);
        const QString path = _dir.filePath("picture.jpg");
        QVERIFY(saveFile(path, "earlier"));
        SaveFile file(path);
        QVERIFY(file.open());
        bool results[3];
        for (int step = 0; step < 3; ++step) {
            std::optional<testing::FileSizeLimit> full;
            if (step == limited) full.emplace(limit);
            results[step] =
                step == 2 ? file.commit() : file.write(QByteArray(step == 0 ? first : second, 'x'));
        }
        for (int step = 0; step < 3; ++step)
            QCOMPARE(results[step], step < limited);
        QCOMPARE(testing::fileBytes(path), QByteArray("earlier"));
        QCOMPARE(entries(_dir.path()), QStringList{"picture.jpg"});
        QVERIFY2(file.errorString().startsWith("Cannot write " + path + ": "),
                 qPrintable(file.errorString()));
    }

    void aGoodWriteReplacesTheFile() {
        const QString path = _dir.filePath("entry.cache");
        QVERIFY(saveFile(path, "earlier"));
        SaveFile file(path);
        QVERIFY(file.open() && file.write("new ") && file.write(QByteArray(70000, 'y')));
        QVERIFY(file.commit());
        QCOMPARE(testing::fileBytes(path), "new " + QByteArray(70000, 'y'));
        QCOMPARE(entries(_dir.path()), QStringList{"entry.cache"});
        QVERIFY(file.errorString().isEmpty());
        // A file that cannot be made: false and the reason.
        QString error;
        QVERIFY(!saveFile(_dir.filePath("missing/entry.cache"), "x", &error));
        QVERIFY2(error.startsWith("Cannot write " + _dir.filePath("missing/entry.cache")),
                 qPrintable(error));
    }

    // The folder main() makes: under the system's temporary folder, with links planted at the
    // fixed name the app once used and at the names of its pattern, whatever the umask. Each
    // call makes a folder of its own: a directory, not a link, owned by the user, mode 0700,
    // empty; the links and what they lead to stay as they were, and the folder goes when its
    // object ends.
    void theTemporaryFolderIsOwnAndPrivate_data() {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 0 (everything allowed)") << 0;
        QTest::newRow("umask 0277 (no writing)") << 0277;
    }
    void theTemporaryFolderIsOwnAndPrivate() {
        QFETCH(int, umask);
        const testing::PlantedLinks links;
        QVERIFY(links.made());
        std::unique_ptr<QTemporaryDir> folders[2];
        {
            const testing::TemporaryFolderSetting tmp(links.system);
            const mode_t old = ::umask(mode_t(umask));
            for (auto& folder : folders)
                folder = newTemporaryFolder();
            ::umask(old);
        }
        QStringList paths;
        for (const auto& folder : folders) {
            QVERIFY(folder);
            const QString path = folder->path();
            QCOMPARE(QFileInfo(path).absolutePath(), links.system);
            QVERIFY2(!links.planted.contains(QFileInfo(path).fileName()), qPrintable(path));
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_uid, ::geteuid());
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QVERIFY(entries(path).isEmpty());
            QVERIFY(saveFile(path + "/picture-1.jpg", "picture"));
            paths << path;
        }
        QVERIFY(paths[0] != paths[1]);
        QVERIFY2(links.changes().isEmpty(), qPrintable(links.changes()));

        for (auto& folder : folders)
            folder.reset();
        QStringList planted = links.planted;
        planted.sort();
        QCOMPARE(entries(links.system), planted);
        for (const QString& path : paths)
            QVERIFY(!QFileInfo::exists(path));
    }

    void noTemporaryFolderWhereNoneCanBeMade() {
        const QString missing = _dir.filePath("no such folder");
        const testing::TemporaryFolderSetting tmp(missing);
        QString error;
        QVERIFY(!newTemporaryFolder({}, &error));
        QVERIFY2(error.contains(missing), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
