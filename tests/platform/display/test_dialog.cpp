/*
 * Opens dialogs through the widget kit, answers them by button number through the fixture's driver
 * and checks what the handler saw and what remains open. Other tests cover the layout, the
 * stacking order, a scene change under an open dialog, and the veil that greys the screen and
 * takes its touches. Fades run on the fixture's manual clock, so a test steps to an exact moment
 * with the driver's wait and reads opacity or pixels there. Most dialogs come from one helper, so
 * expected sizes and times follow from its options.
 */
#include "display_fixture.h"
#include "support/pixels.h"
#include "support/scales.h"
#include "tov/scene_names.h"

#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

namespace {
// Builds the two-button dialog the tests share: Yes is button 1 and No is button 2. It sets no
// width, so the kit's default applies, and its 300 ms fade is the figure the waits below count on.
// Without a handler an answer just closes the dialog.
DialogOptions confirm(const QString& name, WidgetHandler onRelease = {}) {
    return {.name = name,
            .title = "Please Confirm",
            .icon = 14,
            .caption = "Would you like to leave the app and open this page in your browser?",
            .buttons = {{.caption = "Yes", .icon = 15}, {.caption = "No", .icon = 16}},
            .fadeInTime = 300,
            .onRelease = std::move(onRelease)};
}
} // namespace

class TestDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void buttonsAreNumberedThenTheDialogCloses_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
    }

    void buttonsAreNumberedThenTheDialogCloses() {
        QFETCH(int, button);
        DisplayFixture f;
        QList<int> answers;
        bool openDuringHandler = false;
        // The handler looks its own dialog up while it runs: the name must still be found then,
        // and be gone once answerDialog returns. Code in a handler can therefore still reach the
        // dialog it answers for.
        f.kit.newDialog(confirm("TEMP_CONFIRM", [&](const WidgetEvent& e) {
            answers << e.button;
            openDuringHandler = f.kit.find("TEMP_CONFIRM") != nullptr;
        }));
        QVERIFY(f.driver.answerDialog("TEMP_CONFIRM", button));
        QCOMPARE(answers, QList<int>{button});
        QVERIFY(openDuringHandler);
        QVERIFY(!f.kit.find("TEMP_CONFIRM"));
    }

    void buttonsShareOneRowBelowTheMessage() {
        DisplayFixture f;
        Dialog* d = f.kit.newDialog(confirm("TEMP_CONFIRM"));
        // The content is 320 wide, so 80 % is 256 and the centre lies at 160.
        QCOMPARE(d->sceneRect().width(), 256.0); // 80 % of the content
        QCOMPARE(d->sceneRect().center().x(), 160.0);
        QVERIFY(d->lines().size() > 1);
        const QRectF one = d->buttonRect(1), two = d->buttonRect(2);
        QCOMPARE(one.top(), two.top());
        QCOMPARE(one.width(), two.width());
        QCOMPARE(one.right(), two.left());
        // The buttons touch and are equally wide, and 20 of the panel's width stays outside them:
        // (256 - 20) / 2 makes each 118 wide.
        QCOMPARE(one.width() + two.width(), 256.0 - 20);
        QVERIFY(one.top() > d->sceneRect().top() + 40);
    }

    void aTakenNameOpensNothing() {
        DisplayFixture f;
        Dialog* first = f.kit.newDialog(confirm("WIN_ALERT1"));
        // The expected warning has to be announced before the call that gives it; Qt Test also
        // fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WIN_ALERT1 is in use"));
        QVERIFY(!f.kit.newDialog(confirm("WIN_ALERT1")));
        QCOMPARE(f.kit.find("WIN_ALERT1"), first);
    }

    void twoDialogsStandTheLaterAbove() {
        DisplayFixture f;
        QStringList answered;
        auto log = [&](const WidgetEvent& e) { answered << e.name; };
        Dialog* welcome = f.kit.newDialog(confirm("WIN_PLEASECHOOSECOMPANY", log));
        Dialog* noLocation = f.kit.newDialog(confirm("WIN_NOAUTOLOC", log));
        // A dialog starts at opacity 0, and Qt's scene treats such an item as invisible and leaves
        // it out of itemAt. The 300 ms fade has to run before the lookup can find the dialog.
        f.driver.wait(300);
        QGraphicsItem* front = f.display.scene().itemAt(QPointF(160, 240), QTransform());
        // The topmost item at the middle of the screen may be a part of the dialog, so a
        // descendant counts as well as the dialog itself.
        QVERIFY(front == noLocation || noLocation->isAncestorOf(front));

        QVERIFY(f.driver.answerDialog("WIN_NOAUTOLOC", 1));
        // Answering the front dialog must leave the one behind open, with its own handler still to
        // be called.
        QVERIFY(f.kit.find("WIN_PLEASECHOOSECOMPANY"));
        QVERIFY(f.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        QCOMPARE(answered, (QStringList{"WIN_NOAUTOLOC", "WIN_PLEASECHOOSECOMPANY"}));
        QVERIFY(welcome);
    }

    void aDialogOutlivesASceneChange() {
        DisplayFixture f;
        // Purging is switched on so that the scene left behind is cleared away; the dialog has to
        // survive that, stay visible and still call its handler.
        f.scenes.setPurgeOnSceneChange(true);
        f.scenes.gotoScene(tov::scenes::search);
        int answered = 0;
        f.kit.newDialog(confirm("WIN_SEARCHNOTREADY", [&](const WidgetEvent&) { ++answered; }));
        f.scenes.gotoScene(tov::scenes::listCountries, {.effect = "slideLeft", .time = 1});
        QVERIFY(f.driver.waitForScene(tov::scenes::listCountries));
        Widget* d = f.kit.find("WIN_SEARCHNOTREADY");
        QVERIFY(d && d->isVisible());
        QVERIFY(f.driver.answerDialog("WIN_SEARCHNOTREADY", 1));
        QCOMPARE(answered, 1);
    }

    // From the first moment, also before the dialog has faded in.
    void theVeilSwallowsTouches() {
        DisplayFixture f;
        int released = 0;
        f.kit.newButton(
            {.name = "BUT", .x = 0, .y = 0, .width = 100, .onRelease = [&](const WidgetEvent&) {
                 ++released;
             }});
        f.kit.newDialog(confirm("TEMP_CONFIRM"));
        // The button is tapped once as the dialog opens and once with the veil fully faded in, and
        // neither tap may reach it. The last tap, after the dialog is answered, does get through,
        // which shows that the button worked and that the veil goes with its dialog, without a
        // further wait.
        f.driver.tap("BUT");
        f.driver.wait(Dialog::VeilFadeMs);
        f.driver.tap("BUT");
        QCOMPARE(released, 0);
        QVERIFY(f.driver.answerDialog("TEMP_CONFIRM", 2));
        f.driver.tap("BUT");
        QCOMPARE(released, 1);
    }

    void veilAndDialogFadeIn() {
        DisplayFixture f;
        f.display.newRect(nullptr, {0, 0, 320, 480}, QColor(Qt::white));
        Dialog* d = f.kit.newDialog(confirm("TEMP_CONFIRM"));
        // The panel spans x from 32 to 288, so this corner shows the veil alone over the white
        // ground.
        const QPoint corner(5, 5);
        QCOMPARE(d->opacity(), 0.0);
        QCOMPARE(f.display.render().pixelColor(corner).red(), 255);
        f.driver.wait(300);
        QCOMPARE(d->opacity(), 1.0);
        // At 300 ms the dialog is opaque while the veil is still on its way, so the corner must be
        // darker than white yet lighter than at the end.
        const int halfway = f.display.render().pixelColor(corner).red();
        f.driver.wait(Dialog::VeilFadeMs - 300);
        const int veiled = f.display.render().pixelColor(corner).red();
        QVERIFY(halfway < 255 && halfway > veiled);
        // A veil of alpha A over white leaves a red of 255 - A: an alpha of 100, for example,
        // would leave 155. Two levels either way allow for rounding.
        QVERIFY(qAbs(veiled - (255 - Dialog::VeilAlpha)) <= 2);
    }

    void screenshots_data() { testing::addScaleRows(); }

    void screenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        f.display.newRect(nullptr, {0, 0, 640, 960}, QColor(Qt::white));
        f.kit.newButton({.name = "UNDER",
                         .y = 60,
                         .caption = "Choose a Company",
                         .color = QColor(76, 217, 100),
                         .textColor = Qt::white,
                         .fontSize = 25});
        // The veil greys what lies under the dialog; the panel's top band is white.
        auto shows = [&](const QString& name, const QString& dialog) {
            const QImage shot(f.driver.screenshot(name.arg(scale)));
            QVERIFY(shot.pixelColor((QPointF(5, 5) * scale).toPoint()).lightness() < 200);
            const QRectF panel = f.driver.rect(dialog);
            // The band is inset by 4 at the left, right and top to keep off the panel's edge; on a
            // panel 256 wide it measures 248 by 20.
            QVERIFY(testing::allNear(
                shot, QRectF(panel.left() + 4, panel.top() + 4, panel.width() - 8, 20), scale,
                Qt::white, 2));
        };
        f.kit.newDialog(confirm("TEMP_CONFIRM"));
        // The veil takes longer than this dialog's 300 ms, so waiting for the veil completes both
        // fades.
        f.driver.wait(Dialog::VeilFadeMs);
        shows(QStringLiteral("dialog@%1x.png"), "TEMP_CONFIRM");
        // The first dialog must be gone before the next opens, or its panel and veil would show in
        // the second picture too.
        f.driver.answerDialog("TEMP_CONFIRM", 2);
        // Covers what the shared helper does not: three buttons of "auto" width, a panel of 70 %
        // (224 of 320) and no title or icon.
        f.kit.newDialog({.name = "WIN_CITYSTATEQUESTION",
                         .width = "70%",
                         .caption = "Would you like to choose a new city from Ontario or from a "
                                    "different state?",
                         .buttons = {{.caption = "From Ontario", .width = "auto"},
                                     {.caption = "From another state", .width = "auto"},
                                     {.caption = "Nevermind", .width = "auto"}},
                         .fadeInTime = 500});
        f.driver.wait(Dialog::VeilFadeMs);
        shows(QStringLiteral("dialog-three@%1x.png"), "WIN_CITYSTATEQUESTION");
    }
};

} // namespace platform

QTEST_MAIN(platform::TestDialog)
#include "test_dialog.moc"
