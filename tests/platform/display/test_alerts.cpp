/*
 * Puts alerts on a fresh DisplayFixture and answers them through its driver, by button number or
 * by a press and a release at chosen points. An answer comes back through the handler given to
 * showAlert, and the tests count or collect it in locals captured by reference. Button numbers
 * start at 1, in the order of the captions. The tests check that an answer closes its alert, that
 * alerts stack above dialogs, and that the veil and captions are drawn at the scales of the data
 * rows.
 */
#include "display_fixture.h"
#include "support/pixels.h"
#include "support/scales.h"

#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

class TestAlerts : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at separate test folders, so a run leaves the user's own
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void answeredByNumber_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("Rate") << 1;
        QTest::newRow("Not Now") << 2;
        QTest::newRow("Don't Ask Again") << 3;
    }

    void answeredByNumber() {
        QFETCH(int, button);
        DisplayFixture f;
        QList<AlertAnswer> answers;
        f.alerts.showAlert("", "If you like this app, please consider leaving a rating.",
                           {"Rate", "Not Now", "Don't Ask Again"},
                           [&](const AlertAnswer& a) { answers << a; });
        QCOMPARE(f.alerts.count(), 1);
        QVERIFY(f.driver.answerAlert(button));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].action, QString("clicked"));
        QCOMPARE(answers[0].index, button);
        QCOMPARE(f.alerts.count(), 0);
        // With no alert left, answerAlert returns false; the loop in the stacking test below
        // relies on this to end.
        QVERIFY(!f.driver.answerAlert(1));
    }

    void liftingOffTheButtonAnswersNothing() {
        DisplayFixture f;
        int answers = 0;
        f.alerts.showAlert("Alert", "Company data not found.", {"OK"},
                           [&](const AlertAnswer&) { ++answers; });
        // The press lands on button 1 but the release far outside it, so the tap is dropped and
        // the alert stays up for another try.
        f.driver.press(f.alerts.top()->buttonRect(1).center());
        f.driver.release(QPointF(10, 10));
        QCOMPARE(answers, 0);
        QCOMPARE(f.alerts.count(), 1);
    }

    void alertsLieAboveDialogsTheLaterInFront() {
        DisplayFixture f;
        int dialogAnswers = 0;
        f.kit.newDialog({.name = "TEMP_CONFIRM",
                         .caption = "Leave?",
                         .buttons = {{"Yes"}, {"No"}},
                         .fadeInTime = 0,
                         .onRelease = [&](const WidgetEvent&) { ++dialogAnswers; }});
        QStringList answered;
        for (const char* title : {"First", "Second"})
            f.alerts.showAlert(title, "text", {"OK"},
                               [&, title](const AlertAnswer&) { answered << title; });
        QCOMPARE(f.alerts.top()->title(), QString("Second"));
        // A tap on the dialog's button lands on the alerts in front of it.
        f.driver.tap(f.kit.get<Dialog>("TEMP_CONFIRM")->buttonRect(1).center());
        QCOMPARE(dialogAnswers, 0);
        while (f.driver.answerAlert(1)) {
        }
        // Each call answers the alert in front, so the later one is logged first.
        QCOMPARE(answered, (QStringList{"Second", "First"}));
        QVERIFY(f.driver.answerDialog("TEMP_CONFIRM", 1));
        QCOMPARE(dialogAnswers, 1);
    }

    void screenshots_data() { testing::addScaleRows(); }

    // The veil greys the white screen and each button's caption is drawn green in its place.
    void screenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        f.display.newRect(nullptr, {0, 0, 640, 960}, QColor(Qt::white));
        // Reads the alert in front, so it must run while one is up. At scale 2 the point (5, 5)
        // becomes pixel (10, 10); bare white has lightness 255, so a value under 200 there can
        // only come from the veil.
        auto shows = [&](const QString& name) {
            const QImage shot(f.driver.screenshot(name.arg(scale)));
            QVERIFY(shot.pixelColor((QPointF(5, 5) * scale).toPoint()).lightness() < 200);
            const AlertBox* box = f.alerts.top();
            for (int n = 1; n <= int(box->buttons().size()); ++n)
                QVERIFY(testing::pixelsNear(shot, box->buttonRect(n), scale, QColor(76, 217, 100),
                                            40) > 10);
        };
        f.alerts.showAlert("Alert",
                           "Your device does not seem to be connected to the Internet. Please "
                           "connect and try again.",
                           {"OK"}, {});
        shows(QStringLiteral("alert@%1x.png"));
        // Closes the first alert, which would otherwise still stand behind the second in the next
        // picture.
        f.driver.answerAlert(1);
        f.alerts.showAlert("Please Confirm", "Open this page in your browser?", {"Yes", "No"}, {});
        shows(QStringLiteral("alert-two@%1x.png"));
    }
};

} // namespace platform

QTEST_MAIN(platform::TestAlerts)
#include "test_alerts.moc"
