// Faults of the directory, the connection and the documents folder, through the real
// executable: after each the app runs on, its search screen looks as after a good run, and
// what it stored before is there byte for byte. A store broken off by SIGKILL is made by this
// test's own binary, run again as a child that writes without end.
#include "app_run.h"
#include "support/app_fixture.h"
#include "support/open_files.h"
#include "support/read_only_folder.h"
#include "support/skips.h"
#include "tov/utils/urldata/urldata.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

using namespace e2e;

namespace {

const char* const writerMode = "--write-without-end";
const QString entry = "big_answer";
constexpr int padding = 32 << 20; // bytes of each stored copy, so that a write takes a while

QString storedAnswer(const Files& files, const QString& word) {
    const QStringList names = storedAnswers(files).filter(word);
    return names.isEmpty() ? QString() : names.first();
}

// A stored copy that names its version and is `padding` bytes long.
QJsonObject bigCopy(int version) {
    return QJsonObject{{"version", version}, {"padding", QString(padding, 'x')}};
}

// The child: stores ever newer copies of one entry until it is killed.
int writeWithoutEnd(const QString& documents) {
    testing::AppFixture f(testing::testSettings(), 0, documents);
    for (int version = 1;; ++version)
        if (!f.our().urldata->cache(bigCopy(version), entry).value_or(false)) return 1;
}

// True when the process has a file of the folder open for writing, with bytes written: a
// store under way.
bool writingInto(qint64 pid, const QString& folder) {
    for (const testing::OpenFile& file : testing::openFiles(pid)) {
        struct stat st {};
        if (file.target.startsWith(folder + '/') && (file.flags & O_ACCMODE) != O_RDONLY &&
            ::stat(QFile::encodeName(file.link).constData(), &st) == 0 && st.st_size > 0)
            return true;
    }
    return false;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    QTemporaryDir dir;
    QString settings;
    QString documents;
    Files stored;    // the documents folder after the first run
    QImage expected; // the search screen after a good second run

    QStringList args() const { return {"--settings", settings, "--documents", documents}; }

    // Runs the app and saves its screen after two seconds; true when it ended on its own.
    bool runWithScreenshot(QImage* shot) {
        const QString file = dir.filePath("shot.png");
        QFile::remove(file);
        const bool ended = runToEnd(args() + QStringList{"--screenshot", file}) == 0;
        *shot = QImage(file);
        return ended;
    }

    // The app, with its stored copies, runs on and keeps them; it asked for all its answers.
    void checkRunLosesNothing(const Files& before) {
        QImage shot;
        QVERIFY(runWithScreenshot(&shot));
        QVERIFY(!shot.isNull());
        QVERIFY(shot == expected);
        const Files after = filesOf(documents);
        QVERIFY2(after == before, qPrintable(differences(before, after)));
        QCOMPARE(requestedPaths(directory), startUpPaths());
    }

    // Settings for the directory and a documents folder that a first good run filled.
    void prepare() {
        settings = writeSettings(dir.path(), settingsFor(directory, directory.port()));
        documents = dir.filePath("docs");
        QDir(documents).removeRecursively();
        storeChoices(documents);
        QVERIFY(runUntilStored(args(), documents));
        stored = filesOf(documents);
        QVERIFY(runWithScreenshot(&expected));
        QCOMPARE(filesOf(documents), stored);
    }

private slots:
    void initTestCase() {
        QVERIFY(directory.start());
        prepare();
    }
    void init() {
        testing::failOnReportedFailures();
        QVERIFY(directory.reset());
        // Every test starts from the first run's folder.
        QVERIFY(restoreFiles(documents, stored));
    }

    void aFailingDirectoryLosesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("error answers") << "error";
        QTest::newRow("HTTP 500") << "500";
        QTest::newRow("not JSON") << "notjson";
        QTest::newRow("null") << "null";
        QTest::newRow("a bare truth value") << "true";
        QTest::newRow("answers cut in half") << "truncated";
        QTest::newRow("the connection drops mid-answer") << "cut";
        QTest::newRow("answers short of their declared length, then closed") << "short";
        QTest::newRow("deflated answers that do not inflate") << "undecodable";
        QTest::newRow("no answer") << "drop";
        QTest::newRow("answers later than the screen") << "delay";
    }
    void aFailingDirectoryLosesNothing() {
        QFETCH(QString, kind);
        // Answers unlike the stored ones, so that any part of one the app took would show.
        QVERIFY(directory.extra("", {{"newer", true}}));
        QVERIFY(directory.fault("", kind, 5000));
        checkRunLosesNothing(stored);
    }

    // The directory is killed while it holds the app's requests: every connection breaks
    // off at once, and nothing answers again.
    void theDirectoryStopsInTheMiddleOfARun() {
        QVERIFY(directory.fault("", "drop"));
        bool stopped = false;
        QElapsedTimer since;
        QVERIFY(runApp(args(), [&] {
            if (!stopped && requestedPaths(directory) == startUpPaths()) {
                directory.stop();
                stopped = true;
                since.start();
            }
            return stopped && since.elapsed() > 2000;
        }));
        QCOMPARE(filesOf(documents), stored);
        // The stored answers bear the old port's name: the later tests start anew.
        QVERIFY(directory.start());
        prepare();
    }

    void aReadOnlyDocumentsFolderLosesNothing_data() {
        QTest::addColumn<QString>("kind"); // empty: good answers
        QTest::newRow("good answers cannot be stored") << QString();
        QTest::newRow("error answers") << "error";
    }
    void aReadOnlyDocumentsFolderLosesNothing() {
        QFETCH(QString, kind);
        if (!kind.isEmpty()) QVERIFY(directory.fault("", kind));
        const testing::ReadOnlyFolder readOnly(documents);
        if (readOnly.writable()) TOV_SKIP("the documents folder cannot be made read-only here");
        checkRunLosesNothing(stored);
    }

    // A stored answer broken on disk is no copy: error answers leave it as it is, a good
    // answer replaces it.
    void aBrokenStoredAnswerIsNoCopy_data() {
        QTest::addColumn<QString>("word"); // which answer
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind"); // empty: good answers
        const QByteArray garbage("\x89PNG\r\n\x1a\n\x00\x01 not json", 19);
        for (const char* word : {"companies", "search"}) {
            const QString w(word);
            QTest::newRow(qPrintable(w + ", truncated"))
                << w << QByteArray("{\"A\":{\"na") << "500";
            QTest::newRow(qPrintable(w + ", garbage")) << w << garbage << "error";
            QTest::newRow(qPrintable(w + ", empty")) << w << QByteArray() << "notjson";
            QTest::newRow(qPrintable(w + ", replaced")) << w << garbage << QString();
        }
    }
    void aBrokenStoredAnswerIsNoCopy() {
        QFETCH(QString, word);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        const QString name = storedAnswer(stored, word);
        QVERIFY(!name.isEmpty());
        Files before = stored;
        before[name] = bytes;
        QVERIFY(writeBytes(documents + '/' + name, bytes));
        if (!kind.isEmpty()) QVERIFY(directory.fault("", kind));
        checkRunLosesNothing(kind.isEmpty() ? stored : before);
    }

    // The child stores copies of a few dozen megabytes one after the other; SIGKILL in the
    // middle of one leaves a whole copy, the earlier one or a later one, never a part.
    void aStoreKilledInTheMiddleLeavesAWholeCopy() {
        QTemporaryDir folder;
        const QString docs = folder.filePath("docs");
        {
            testing::AppFixture f(testing::testSettings(), 0, docs);
            QVERIFY(f.our().urldata->cache(bigCopy(0), entry).value_or(false));
        }
        QProcess child;
        // SIGKILL leaves the child no time to remove its fixture's temporary folder: that
        // folder lies in this test's, which goes with it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {writerMode, docs});
        QVERIFY(child.waitForStarted());
        QElapsedTimer timer;
        timer.start();
        bool caught = false;
        while (!caught && timer.elapsed() < 20000 && child.state() == QProcess::Running)
            caught = writingInto(child.processId(), docs);
        QVERIFY(caught);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        testing::AppFixture f(testing::testSettings(), 0, docs);
        const std::optional<QJsonValue> copy = f.our().urldata->cacheGet(entry, {.force = true});
        QVERIFY(copy && copy->isObject());
        const int version = copy->toObject()["version"].toInt(-1);
        QVERIFY(version >= 0);
        QVERIFY(*copy == bigCopy(version));
        // Nothing of the broken-off store is left beside it.
        QCOMPARE(QDir(docs).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{entry + ".cache", "uuid.cache"}));
    }
};

// Run with "--write-without-end FOLDER", the binary is the child that stores without end.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], writerMode) == 0)
        return writeWithoutEnd(QString::fromLocal8Bit(argv[2]));
    TestFaults test;
    return testing::exitCodeOf(QTest::qExec(&test, argc, argv));
}

#include "test_faults.moc"
