// The tests' own support, as a run of a test shows it: a programming error reported where the
// event loop calls in fails the test function it happens in, unless the function expects it;
// a run that skipped ends with the code CTest counts as a skip, unless something failed. The
// cases are small tests of this binary's own, run as a child ("--child FUNCTION...").
#include "platform/display/display_fixture.h"
#include "support/display_app.h"
#include "support/skips.h"

#include "tov/errors.h"
#include "tov/scene_names.h"

#include "platform/display/button.h"
#include "platform/display/widget_kit.h"

#include <QProcess>
#include <QtTest>

namespace {

const char* const childMode = "--child";

// The cases of a handler that throws: under each fixture (a timer of the app's clock, a touch
// of the whole app's button, a touch of a button of the display's own widget kit), with and
// without the test saying it expects the failure.
void addThrowingCases() {
    QTest::addColumn<bool>("expected");
    for (const char* fixture : {"app fixture", "display app", "display fixture"})
        for (const bool expected : {false, true})
            QTest::addRow("%s, %s", fixture, expected ? "expected" : "unexpected") << expected;
}

void throwNeedARep() {
    throw tov::ProgrammingError("Need a rep");
}

} // namespace

// What the child runs, one function (or data row) at a time.
class ChildTests : public QObject {
    Q_OBJECT
private slots:
    // A handler throws where the event loop calls in.
    void aHandlerThrows_data() { addThrowingCases(); }
    void aHandlerThrows() {
        QFETCH(bool, expected);
        const QString tag = QTest::currentDataTag();
        if (expected) testing::expectReportedFailure("Need a rep");
        platform::ButtonOptions broken{
            .name = "BUT_BROKEN",
            .y = 200,
            .caption = "Broken",
            .onRelease = [](const platform::WidgetEvent&) { throwNeedARep(); }};
        if (tag.startsWith("app fixture")) {
            testing::AppFixture f;
            f.clock.schedule(10, throwNeedARep);
            f.clock.advance(10);
        } else if (tag.startsWith("display app")) {
            testing::DisplayApp app;
            QVERIFY(app.driver.waitForScene(tov::scenes::search));
            broken.parent = app.our().main.group;
            app.our().GUI->newButton(broken);
            QVERIFY(app.driver.tap("BUT_BROKEN"));
        } else {
            DisplayFixture f;
            f.kit.newButton(broken);
            QVERIFY(f.driver.tap("BUT_BROKEN"));
        }
    }

    void passes() {}
    void skips() { TOV_SKIP("nothing to run here"); }
    void fails() { QFAIL("a check that does not hold"); }
};

class TestSupport : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString output;
    };
    // Runs the child's functions; its exit code and what it printed.
    static Run child(const QStringList& functions) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), QStringList{childMode} + functions);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {code, QString::fromLocal8Bit(process.readAll())};
    }

private slots:
    // Each runs the child's case of the same data tag.
    void aReportedFailureFailsTheTestUnlessItIsExpected_data() { addThrowingCases(); }
    void aReportedFailureFailsTheTestUnlessItIsExpected() {
        QFETCH(bool, expected);
        const QString tag = QTest::currentDataTag();
        const Run run = child({"aHandlerThrows:" + tag});
        const QString verdict =
            expected ? QString("PASS   : ChildTests::aHandlerThrows(%1)\n").arg(tag)
                     : QString("FAIL!  : ChildTests::aHandlerThrows(%1) Received a warning that "
                               "resulted in a failure:\n%2 failed: Need a rep\n")
                           .arg(tag, tag.startsWith("app fixture") ? "timer" : "touch handler");
        QVERIFY2(run.output.contains(verdict), qPrintable(run.output));
        QCOMPARE(run.exitCode, expected ? 0 : 1);
    }

    // A skip ends the run with the skip code only when nothing failed.
    void aSkipIsReportedOnlyWhenNothingFailed_data() {
        QTest::addColumn<QStringList>("functions");
        QTest::addColumn<int>("exitCode");
        const int skipped = TOV_TEST_SKIP_CODE;
        QTest::newRow("passes") << QStringList{"passes"} << 0;
        QTest::newRow("skips") << QStringList{"skips"} << skipped;
        QTest::newRow("skips and passes") << QStringList{"skips", "passes"} << skipped;
        QTest::newRow("fails") << QStringList{"fails"} << 1;
        QTest::newRow("skips, then fails") << QStringList{"skips", "fails"} << 1;
        QTest::newRow("fails, then skips") << QStringList{"fails", "skips"} << 1;
    }
    void aSkipIsReportedOnlyWhenNothingFailed() {
        QFETCH(QStringList, functions);
        QFETCH(int, exitCode);
        const Run run = child(functions);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.output));
    }
};

// Run with "--child FUNCTION...", the binary is the child that runs the cases.
int main(int argc, char* argv[]) {
    const bool asChild = argc > 1 && qstrcmp(argv[1], childMode) == 0;
    if (asChild) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    QApplication app(argc, argv);
    ChildTests child;
    TestSupport test;
    return testing::exitCodeOf(
        QTest::qExec(asChild ? static_cast<QObject*>(&child) : &test, argc, argv));
}

#include "test_support.moc"
