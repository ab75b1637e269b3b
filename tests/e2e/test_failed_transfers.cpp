// Transfers that fail after their status line, through the real executable, after a good run:
// every request of start-up ends as a failed request, at its failure or at the time-out of
// silence, and every stored answer stays byte for byte.
#include "app_run.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace e2e;

namespace {

// True once the app has asked for every answer of start-up and each connection it asked on
// has closed.
bool everyAnswerEnded(DirectoryProcess& directory) {
    for (const QJsonValue& request : directory.requests())
        if (!request["closed"].toBool()) return false;
    return requestedPaths(directory) == startUpPaths();
}

} // namespace

class TestFailedTransfers : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    QTemporaryDir dir;
    GoodRun good;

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
    }

    // The directory holds each connection open after its part: a body that does not decode
    // ends its request at once, long before the 30 s of silence that end a silent one.
    void everyRequestEndsAndKeepsEveryStoredAnswer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("limitMs"); // the run's, real time
        QTest::newRow("a deflated answer that does not inflate") << "undecodable" << 15000;
        QTest::newRow("an answer that goes silent after its whole body") << "stall" << 45000;
    }
    void everyRequestEndsAndKeepsEveryStoredAnswer() {
        QFETCH(QString, kind);
        QFETCH(int, limitMs);
        // Answers unlike the stored ones, so that any the app took would show.
        QVERIFY(directory.extra("", {{"newer", true}}));
        QVERIFY(directory.fault("", kind));
        QVERIFY(runUntilItHolds(
            good.args, [&] { return everyAnswerEnded(directory); }, limitMs));
        const Files after = filesOf(good.documents);
        QVERIFY2(after == good.stored, qPrintable("changed: " + differences(good.stored, after)));
    }
};

QTEST_MAIN(TestFailedTransfers)
#include "test_failed_transfers.moc"
