// The executable on a hostile machine. Its documents on a full file system (a small tmpfs,
// filled up, mounted in a mount namespace of the test's own, so that the machine is untouched)
// keep every stored answer byte for byte while the directory sends new ones; its temporary
// folder is its own, whatever stands at the names one could guess.
#include "app_run.h"
#include "support/open_files.h"
#include "support/planted_links.h"
#include "support/skips.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

// The exit code of the namespace's script when it cannot set the documents up or copy them out.
constexpr int notFilled = 78;

// Runs `sh -c script arguments...` in a mount namespace of its own (and a user namespace
// where the test is not root); its exit code, -1 when it did not end within 30 s.
int inOwnMountNamespace(const QString& script, const QStringList& arguments) {
    const QStringList own = geteuid() == 0 ? QStringList{"--mount"}
                                           : QStringList{"--user", "--map-root-user", "--mount"};
    QProcess process;
    process.start("unshare", own + QStringList{"sh", "-c", script, "sh"} + arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) return -1;
    const QByteArray console = process.readAllStandardError();
    testing::passOnReportedFailures(console);
    if (process.exitCode() != 0) qWarning("%s", console.constData());
    return process.exitCode();
}

// In the namespace: a tmpfs of $2 KiB at $1 with a copy of the documents $3, filled up when $5
// is 1 (until not one byte more fits), the app (the rest of the arguments) run on it, and what
// it left copied to $4.
const QString onTmpfs = R"(
m=$1; size=$2; from=$3; out=$4; fill=$5; shift 5
mount -t tmpfs -o size="$size"k tmpfs "$m" || exit 78
cp -a "$from"/. "$m"/ || exit 78
if [ "$fill" = 1 ]; then
    dd if=/dev/zero of="$m/.filler" bs=4096 2>/dev/null
    printf x > "$m/.probe" 2>/dev/null && exit 78
    rm -f "$m/.probe"
fi
"$@"; rc=$?
rm -f "$m/.filler"
cp -a "$m"/. "$out"/ || exit 78
exit $rc
)";

// The temporary folders the app made in the system's.
QStringList ownFolders(const QString& system) {
    return QDir(system).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter("tovrana-");
}

// A signal set of /proc/PID/status ("SigIgn", "SigCgt"), bit n - 1 for signal n.
quint64 signalMask(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
    return 0;
}
constexpr quint64 hangUpBit = quint64(1) << (SIGHUP - 1);

// The sockets among the process's open files that lack one of the flags.
QStringList socketsWithout(pid_t pid, int flags) {
    QStringList lacking;
    for (const testing::OpenFile& file : testing::openFiles(pid))
        if (file.target.startsWith("socket:") && (file.flags & flags) != flags)
            lacking << file.fd + " flags " + QString::number(file.flags, 8);
    return lacking;
}

// The entry the directory adds to each of its answers, so that every answer differs from the
// one stored.
const QString added = "zz-hostile";

} // namespace

class TestHostileMachine : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    QTemporaryDir dir;
    QString settings;
    QString documents;
    Files stored; // the documents folder after a good first run

    QStringList appArgs(const QString& documentsFolder, const QString& shot) const {
        return headless() + QStringList{"--settings",    settings,       "--documents",
                                        documentsFolder, "--screenshot", shot};
    }

    // Starts the app as a returning user, with `system` as the system's temporary folder, and
    // waits for its first frame.
    void startToFirstFrame(QProcess& app, const QString& system) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", system);
        app.setProcessEnvironment(environment);
        const QString docs = system + "/docs";
        storeChoices(docs);
        app.start(TOVRANA_APP_BIN, headless() + QStringList{"--settings", settings, "--documents",
                                                            docs, "--first-frame"});
        QVERIFY(app.waitForStarted());
        QByteArray out;
        QTRY_VERIFY2_WITH_TIMEOUT((out += app.readAllStandardOutput()).contains("first frame:"),
                                  qPrintable(out + app.readAllStandardError()), 10000);
    }

private slots:
    void initTestCase() {
        testing::failOnReportedFailures();
        QVERIFY(directory.start());
        settings = writeSettings(dir.path(), settingsFor(directory, directory.port()));
        documents = dir.filePath("docs");
        storeChoices(documents);
        QVERIFY(runUntilStored({"--settings", settings, "--documents", documents}, documents));
        stored = filesOf(documents);
    }
    void init() {
        testing::failOnReportedFailures();
        QVERIFY(directory.reset());
    }

    // On a full file system every store fails: all that was stored stays byte for byte and the
    // app runs on to its screenshot. With room to spare the same run stores the new answers,
    // which shows that the directory did send new ones.
    void documentsOnAFullFileSystemKeepEveryStoredAnswer_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("a full file system") << true;
        QTest::newRow("room to spare") << false;
    }
    void documentsOnAFullFileSystemKeepEveryStoredAnswer() {
        QFETCH(bool, full);
        QVERIFY(directory.extra("", {{added, QJsonObject{{"name", "Hostile Machine Co."}}}}));
        QTemporaryDir run;
        const QString mount = run.filePath("mnt");
        const QString after = run.filePath("after");
        QVERIFY(QDir().mkpath(mount) && QDir().mkpath(after));
        qint64 bytes = 0;
        for (const QByteArray& file : stored)
            bytes += file.size();
        const QString size = QString::number(2 * bytes / 1024 + 1024);

        if (inOwnMountNamespace(R"(mount -t tmpfs -o size=64k tmpfs "$1" || exit 77)", {mount}) !=
            0)
            TOV_SKIP(
                "no tmpfs can be mounted here (a mount namespace of its own: unshare --mount)");
        const QString shot = run.filePath("shot.png");
        const int rc = inOwnMountNamespace(
            onTmpfs, QStringList{mount, size, documents, after, full ? "1" : "0", TOVRANA_APP_BIN} +
                         appArgs(mount, shot));
        QVERIFY2(rc != notFilled, "the tmpfs could not be filled, or its files copied");
        QCOMPARE(rc, 0);
        QVERIFY(!QImage(shot).isNull());

        const Files left = filesOf(after);
        if (full) {
            QVERIFY2(left == stored, qPrintable(differences(stored, left)));
            QStringList asked;
            for (const QJsonValue& r : directory.requests())
                asked << r.toObject()["path"].toString();
            QCOMPARE(asked.filter("/tov/api/").size(), 5);
            return;
        }
        QCOMPARE(storedAnswers(left), storedAnswers(stored));
        for (const QString& name : storedAnswers(stored)) {
            QVERIFY2(left[name] != stored[name], qPrintable(name));
            QVERIFY2(left[name].contains(added.toUtf8()), qPrintable(name));
        }
    }

    // A run stopped by a signal (Ctrl-C, a kill) ends as a close does: its temporary folder
    // goes with it.
    void aRunStoppedByASignalRemovesItsTemporaryFolder_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aRunStoppedByASignalRemovesItsTemporaryFolder() {
        QFETCH(int, signal);
        QTemporaryDir system;
        QProcess app;
        startToFirstFrame(app, system.path());
        QCOMPARE(ownFolders(system.path()).size(), 1);
        ::kill(pid_t(app.processId()), signal);
        QVERIFY(app.waitForFinished(5000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ownFolders(system.path()), QStringList());
        testing::passOnReportedFailures(app.readAllStandardError());
    }

    // Under nohup the hang-up was ignored as the app started: it stays ignored (the app does
    // not end on it), while a stop by SIGTERM still ends the run as a close does. The socket
    // that carries the signals to the event loop, like every socket of the app, is non-blocking
    // and close-on-exec.
    void aHangUpIgnoredAtTheStartStaysIgnored() {
        QTemporaryDir system;
        QProcess app;
        app.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
        startToFirstFrame(app, system.path());
        const auto pid = pid_t(app.processId());
        const QByteArray status = fileBytes(QString("/proc/%1/status").arg(pid));
        QVERIFY2(signalMask(status, "SigIgn") & hangUpBit, status.constData());
        QVERIFY2(!(signalMask(status, "SigCgt") & hangUpBit), status.constData());
        const QStringList blockingSockets = socketsWithout(pid, O_NONBLOCK | O_CLOEXEC);
        QVERIFY2(blockingSockets.isEmpty(), qPrintable(blockingSockets.join(", ")));

        ::kill(pid, SIGHUP);
        QVERIFY2(!app.waitForFinished(1000), "the app ended on an ignored hang-up");
        ::kill(pid, SIGTERM);
        QVERIFY(app.waitForFinished(5000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ownFolders(system.path()), QStringList());
        testing::passOnReportedFailures(app.readAllStandardError());
    }

    // Two instances at once, with a link at the name the app once used (and at its pattern)
    // in the system's temporary folder: each makes a folder of its own there, a directory of
    // the user's with mode 0700, and removes it when it ends; the links and what they lead to
    // stay as they were.
    void eachInstanceHasATemporaryFolderOfItsOwn() {
        const testing::PlantedLinks links;
        QVERIFY(links.made());
        QTemporaryDir machine; // the instances' documents and screenshots
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", links.system);

        QProcess apps[2];
        for (int i = 0; i < 2; ++i) {
            const QString docs = machine.filePath(QString("docs%1").arg(i));
            storeChoices(docs);
            apps[i].setProcessEnvironment(environment);
            apps[i].start(TOVRANA_APP_BIN,
                          appArgs(docs, machine.filePath(QString("shot%1.png").arg(i))));
            QVERIFY(apps[i].waitForStarted());
        }
        // Every folder of the app's seen while they run, with its mode, owner and kind.
        QMap<QString, QString> seen;
        const auto running = [&] {
            return apps[0].state() != QProcess::NotRunning ||
                   apps[1].state() != QProcess::NotRunning;
        };
        QElapsedTimer timer;
        timer.start();
        while (running() && timer.elapsed() < 20000) {
            for (const QString& name :
                 QDir(links.system)
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                struct stat st {};
                if (links.planted.contains(name) || !name.startsWith("tovrana") ||
                    ::lstat(QFile::encodeName(links.system + '/' + name).constData(), &st) != 0)
                    continue;
                seen.insert(name, QString("%1 %2 %3")
                                      .arg(S_ISDIR(st.st_mode) ? "folder" : "no folder")
                                      .arg(st.st_mode & 07777, 0, 8)
                                      .arg(st.st_uid == geteuid() ? "own" : "another's"));
            }
            QTest::qWait(20);
        }
        for (QProcess& app : apps) {
            QVERIFY(app.state() == QProcess::NotRunning || app.waitForFinished(5000));
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);
            testing::passOnReportedFailures(app.readAllStandardError());
        }
        QCOMPARE(seen.size(), 2);
        for (const QString& kind : seen)
            QCOMPARE(kind, QString("folder 700 own"));
        QStringList left = QDir(links.system)
                               .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                               .filter(QRegularExpression("^tovrana"));
        QStringList planted = links.planted;
        planted.sort();
        QCOMPARE(left, planted); // the folders went with their instances
        QVERIFY2(links.changes().isEmpty(), qPrintable(links.changes()));
    }
};

TOV_TEST_GUILESS_MAIN(TestHostileMachine)
#include "test_hostile_machine.moc"
