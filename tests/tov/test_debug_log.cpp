// The debug log: the level filter, the line format, the file "debug.log" and its failures.
#include "console_capture.h"
#include "support/app_fixture.h"

#include "tov/utils/utils.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using testing::AppFixture;

// These make the two types storable in a QVariant, which addColumn and QFETCH need to carry them
// from the data functions to the tests.
Q_DECLARE_METATYPE(tov::Loggable)
Q_DECLARE_METATYPE(std::optional<int>)

class TestDebugLog : public QObject {
    Q_OBJECT
private slots:
    void levelZeroWritesNothing() {
        AppFixture f(testing::testSettings(), 0);
        ConsoleCapture console;
        f.our().utils->bugx("hidden");
        QVERIFY(console.lines.isEmpty());
        QVERIFY(!QFile::exists(f.folders.documentsPath("debug.log")));
        QVERIFY(f.our().utils->tracex().empty());
        QVERIFY(!f.our().utils->traceLine());
        QVERIFY(!f.our().utils->getDebugLogContents().text);
        // The table dump still reaches the console.
        f.our().utils->dump(QJsonObject{{"k", "v"}});
        // At level 0 dump gives one console line, the table itself. The line true that follows it
        // at level 1 is filtered out.
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(console.lines[0].contains("\"k\": \"v\""));
    }

    void levelFilter_data() {
        QTest::addColumn<int>("appLevel");
        QTest::addColumn<int>("messageLevel");
        QTest::addColumn<bool>("written");
        // A message is written when its level is not above the application's: 2 at 1 is dropped, 1
        // at 3 and 2 at 2 are written.
        QTest::newRow("level 2 message at 1") << 1 << 2 << false;
        QTest::newRow("level 1 message at 3") << 3 << 1 << true;
        QTest::newRow("equal levels") << 2 << 2 << true;
    }
    void levelFilter() {
        QFETCH(int, appLevel);
        QFETCH(int, messageLevel);
        QFETCH(bool, written);
        AppFixture f(testing::testSettings(), appLevel);
        ConsoleCapture console;
        f.our().utils->bugx("message", {.level = messageLevel});
        QCOMPARE(!console.lines.isEmpty(), written);
    }

    void lineFormatByKind_data() {
        QTest::addColumn<tov::Loggable>("message");
        QTest::addColumn<QString>("tail");
        QTest::newRow("text") << tov::Loggable("ready") << "[string] ready";
        QTest::newRow("number") << tov::Loggable(1.5) << "[number] 1.5";
        QTest::newRow("whole number") << tov::Loggable(3) << "[number] 3";
        QTest::newRow("boolean") << tov::Loggable(false) << "[boolean] false";
        QTest::newRow("nothing") << tov::Loggable() << "[nil] nil";
        // The tail for a table stops after its label, and the whole file is compared, so the
        // content of the table must not reach the file by this call.
        QTest::newRow("table") << tov::Loggable(QJsonObject{{"a", 1}}) << "[table dump] ";
    }
    void lineFormatByKind() {
        QFETCH(tov::Loggable, message);
        QFETCH(QString, tail);
        AppFixture f(testing::testSettings(), 1);
        f.our().utils->debugToFile = true;
        // bugx reports the line it was called from, so this has to stand directly above the call;
        // a line put between them makes the expected number wrong.
        const int line = __LINE__ + 1;
        f.our().utils->bugx(message);
        const QByteArray file = f.documentFile("debug.log");
        const QString expected =
            QString("DEBUG:1:[...est_debug_log.cpp][func:TestDebugLog::lineFormatByKind:0]"
                    "[line:%1]%2\r\n")
                .arg(line)
                .arg(tail);
        QCOMPARE(QString::fromUtf8(file), expected);
    }

    void theFirstLineOfARunEmptiesTheFileAndLinesEndInCrLf() {
        AppFixture f(testing::testSettings(), 1);
        // Written after start-up and before the first message, so the test shows that the emptying
        // happens at that message. The count of two line ends then shows that the second message
        // appends.
        f.writeDocumentFile("debug.log", "left by an earlier run\r\n");
        f.our().utils->debugToFile = true;
        f.our().utils->bugx("one");
        f.our().utils->bugx("two");
        const QString text = *f.our().utils->getDebugLogContents().text;
        QVERIFY(!text.contains("earlier"));
        QCOMPARE(text.count("\r\n"), 2);
        QVERIFY(text.endsWith("[string] two\r\n"));
    }

    void traceBlockFollowsTheLine_data() {
        QTest::addColumn<std::optional<int>>("depth");
        QTest::addColumn<int>("frames");
        QTest::newRow("depth 0") << std::optional<int>(0) << 0;
        QTest::newRow("depth 3") << std::optional<int>(3) << 3;
        // No depth means no limit. How many frames there are then depends on the test runner, so
        // -1 stands for a check of more than three.
        QTest::newRow("all frames") << std::optional<int>() << -1;
    }
    void traceBlockFollowsTheLine() {
        QFETCH(std::optional<int>, depth);
        QFETCH(int, frames);
        AppFixture f(testing::testSettings(), 1);
        f.our().utils->debugToFile = true;
        f.our().utils->bugx("traced", {.trace = true, .depth = depth});
        const QStringList lines = QString::fromUtf8(f.documentFile("debug.log")).split("\r\n");
        QVERIFY(lines[0].endsWith("[string] traced"));
        if (frames == 0) {
            QCOMPARE(lines.size(), 2); // the line and the final empty piece
            return;
        }
        QCOMPARE(lines[1], QString()); // the block begins with CR LF
        // The block lists the innermost frame first, numbered from 1, and includes the logging
        // calls themselves. A depth of 3 thus gets just as far as the test: tracex, bugx, then the
        // caller.
        QVERIFY(lines[2].startsWith("DEBUG:1:depth:1[") && lines[2].contains("tracex"));
        QVERIFY(lines[3].startsWith("DEBUG:1:depth:2[") && lines[3].contains("bugx"));
        QVERIFY(lines[4].contains("traceBlockFollowsTheLine"));
        const int traced = lines.filter(QRegularExpression("^DEBUG:1:depth:")).size();
        if (frames > 0)
            QCOMPARE(traced, frames);
        else
            QVERIFY(traced > 3);
    }

    void longSourceNamesAreCut() {
        AppFixture f(testing::testSettings(), 1);
        const auto frame = f.our().utils->traceLine();
        QVERIFY(frame);
        // The 20 characters include the three dots, so 17 are left for the end of the path.
        QCOMPARE(frame->source.size(), 20);
        QVERIFY(frame->source.startsWith("..."));
        QVERIFY(frame->msg.startsWith("[" + frame->source + "][func:"));
    }

    void anUnopenableFileNeverStopsTheApp() {
        AppFixture f(testing::testSettings(), 1);
        QDir().mkpath(f.folders.documentsPath("debug.log")); // a folder where the file should be
        f.our().utils->debugToFile = true;
        ConsoleCapture console;
        f.our().utils->bugx("lost");
        // The message is lost and the console gets a single notice in its place. The failure is
        // not remembered: once the folder is gone, the next message opens the file.
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(console.lines[0].startsWith("Unable to open debug file! "));
        QVERIFY(!f.our().utils->isDebugFileOpen());
        QDir().rmdir(f.folders.documentsPath("debug.log"));
        f.our().utils->bugx("found");
        QVERIFY(f.our().utils->isDebugFileOpen());
        QVERIFY(f.documentFile("debug.log").endsWith("[string] found\r\n"));
    }

    void dumpLogsTrueFromItsOwnPosition() {
        AppFixture f(testing::testSettings(), 1);
        ConsoleCapture console;
        f.our().utils->dump(QJsonObject{{"k", "v"}});
        QCOMPARE(console.lines.size(), 2);
        // dump logs through the same path as other messages, so the position in this line is that
        // of dump and not of the test.
        QVERIFY(console.lines[1].contains("[func:Utils::dump:"));
        QVERIFY(console.lines[1].endsWith("[boolean] true"));
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "test_debug_log.moc"
