// The directory answers every API request with 1 GB of valid JSON, its length declared or
// ended by the close, through the real executable: the app reads each answer only up to the
// bound on its size, runs on to its screenshot as after a good run, and the documents folder
// keeps every stored answer byte for byte.
#include "app_run.h"

#include "platform/network_policy.h"

#include <QImage>
#include <QTemporaryDir>

using namespace e2e;

class TestHugeAnswers : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    QTemporaryDir dir;
    GoodRun good;

    QString shotFile() const { return dir.filePath("shot.png"); }

private slots:
    void initTestCase() {
        testing::failOnReportedFailures();
        QVERIFY(directory.start());
        QVERIFY(makeGoodRuns(directory, dir.path(), &good));
    }
    void init() {
        testing::failOnReportedFailures();
        QVERIFY(restoreFiles(good.documents, good.stored));
        QVERIFY(directory.reset());
        QFile::remove(shotFile());
    }

    void aGigabyteToEveryRequestKeepsEveryStoredAnswer_data() {
        QTest::addColumn<bool>("declared");
        QTest::newRow("its length declared") << true;
        QTest::newRow("ended by the close") << false;
    }
    void aGigabyteToEveryRequestKeepsEveryStoredAnswer() {
        QFETCH(bool, declared);
        QVERIFY(directory.huge("", qint64(1) << 30, declared));

        // The five answers of start-up end while the app runs: it hangs up on each.
        QProcess app;
        startApp(app, good.args + QStringList{"--screenshot", shotFile()});
        QVERIFY(app.waitForStarted());
        QElapsedTimer timer;
        timer.start();
        QList<qint64> sent;
        while (app.state() == QProcess::Running && timer.elapsed() < 20000 &&
               (sent = directory.sentOfHugeAnswers()).size() < 5)
            QTest::qWait(20);
        const bool ended = app.waitForFinished(20000);
        testing::passOnReportedFailures(app.readAllStandardError());
        QVERIFY(ended);
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(sent.size(), 5);

        // Refused at its head, each answer went out only as far as the connection holds it;
        // else it was read past the bound and no further.
        const qint64 bound = platform::RequestPolicy{}.answerBoundBytes;
        for (const qint64 bytes : sent)
            QVERIFY2(declared ? bytes < bound : bytes > bound && bytes < bound + (64 << 20),
                     qPrintable(QString::number(bytes)));
        QVERIFY(QImage(shotFile()) == good.screen);
        const Files after = filesOf(good.documents);
        QVERIFY2(after == good.stored, qPrintable("changed: " + differences(good.stored, after)));
        QCOMPARE(requestedPaths(directory), startUpPaths());
    }
};

QTEST_MAIN(TestHugeAnswers)
#include "test_huge_answers.moc"
