/*
 * Runs a widget kit on a test display through a simulated finger and clock, and checks what users
 * and callers would notice: positions, captions, handler calls, warnings and drawn pixels. The
 * tests build a DisplayFixture, make widgets through its kit with an options struct, act through
 * its driver, then ask the driver, the widget or a rendered image for the result. Inputs mostly
 * come from data tables whose rows each get a fresh run. Positions and sizes are in points on a
 * content area of 320 by 480; images are in pixels, so a point is multiplied by the scale before a
 * pixel is read.
 */
#include "display_fixture.h"

#include "platform/display/text_layout.h"
#include "platform/timer.h"
#include "support/pixels.h"
#include "support/scales.h"

#include <QFontMetricsF>
#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

namespace {
Measure measureOf(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? Measure(v.toString()) : Measure(v.toDouble());
}

// Two colours far apart in both the red and blue channels, so a pixel near one of them cannot be
// taken for the other within the tolerances used below.
const QColor red(220, 30, 30);
const QColor blue(30, 30, 220);

// Takes the place in points and multiplies it by the scale before rounding to a pixel: (50, 20) at
// scale 2 reads pixel (100, 40). The scale must be the one the image was rendered at.
int greenOf(const QImage& image, QPointF p, qreal scale) {
    return image.pixelColor((p * scale).toPoint()).green();
}

// A caption of ten million characters of words.
QString tenMegabytes() {
    QString text;
    // The phrase is 39 characters long and is appended whole, so the text ends a little past the
    // limit, at 10,000,029 characters, with a blank as its last one.
    while (text.size() < 10'000'000)
        text += "Alexandra Montgomery-Featherstonehaugh ";
    return text;
}
} // namespace

// Qt Test runs each private slot as a test, and where a slot of the same name with "_data" exists,
// once per row of its table. QFETCH reads a column by the name of the variable, so the two must
// match in name and type. A failed QVERIFY or QCOMPARE returns from the function it stands in,
// which is why later lines may rely on pointers checked earlier.
class TestWidgetKit : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests and points the standard paths at test locations, so that
    // nothing run here reads or writes the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void releaseRunsWhereverTheFingerLifts_data() {
        QTest::addColumn<QPointF>("liftAt");
        // BUT_A covers heights 80 to 120 and BUT_B 180 to 220, so the rows lift on the pressed
        // button, on empty ground below both, on the other button, and left of and below the 320
        // by 480 content.
        QTest::newRow("on the button") << QPointF(160, 100);
        QTest::newRow("far from it") << QPointF(160, 400);
        QTest::newRow("on another button") << QPointF(160, 200);
        QTest::newRow("outside the content") << QPointF(-30, 600);
    }

    void releaseRunsWhereverTheFingerLifts() {
        QFETCH(QPointF, liftAt);
        DisplayFixture f;
        QStringList released;
        auto log = [&](const WidgetEvent& e) { released << e.name; };
        // Both buttons share one handler that records the event's name, so a release delivered to
        // the wrong button would show up in the list, as would a second one.
        f.kit.newButton({.name = "BUT_A", .y = 80, .width = 200, .caption = "A", .onRelease = log});
        f.kit.newButton(
            {.name = "BUT_B", .y = 180, .width = 200, .caption = "B", .onRelease = log});
        QVERIFY(f.driver.press("BUT_A"));
        QVERIFY(f.kit.get<Button>("BUT_A")->isPressed());
        f.driver.moveTo(liftAt);
        // Moving the held finger, even onto BUT_B, must not count as a release.
        QVERIFY(released.isEmpty());
        f.driver.release(liftAt);
        // The release belongs to the button that took the press: lifting over BUT_B still reports
        // BUT_A, once, and BUT_B hears nothing.
        QCOMPARE(released, QStringList{"BUT_A"});
        QVERIFY(!f.kit.get<Button>("BUT_A")->isPressed());
    }

    // Where the event loop calls in, a handler that throws is reported and the display goes on
    // answering touches; a repeating timer keeps ticking.
    void aFailingHandlerLeavesTheDisplayAnswering_data() {
        QTest::addColumn<QString>("where");
        // Both the number of failures expected to be reported and the number of times the handler
        // must have run. A scene has two failing handlers and the timer ticks three times, hence 2
        // and 3.
        QTest::addColumn<int>("reports");
        QTest::newRow("button press") << "press" << 1;
        QTest::newRow("button release") << "release" << 1;
        QTest::newRow("tap handler") << "tap" << 1;
        QTest::newRow("list row") << "list" << 1;
        QTest::newRow("scene create and enter") << "scene" << 2;
        QTest::newRow("alert answer") << "alert" << 1;
        QTest::newRow("timer ticks") << "timer" << 3;
    }

    void aFailingHandlerLeavesTheDisplayAnswering() {
        QFETCH(QString, where);
        QFETCH(int, reports);
        DisplayFixture f;
        int fails = 0;
        // Counts before it throws, so the count includes the calls that fail.
        auto fail = [&] {
            ++fails;
            throw std::runtime_error("broken handler");
        };
        // Accepts any arguments and drops them, so one failing handler fits the differing
        // signatures of widgets, lists, scenes, alerts and timers.
        auto failOn = [&](const auto&...) { fail(); };
        // One expectation for each report, set up before anything can throw.
        for (int i = 0; i < reports; ++i)
            testing::expectReportedFailure("broken handler");

        const QPointF spot(160, 300);
        // Declared outside the branches so that the timer outlives the one that makes it, and
        // after the fixture so that it is destroyed before the clock it was given.
        std::unique_ptr<Timer> timer;
        if (where == "press" || where == "release") {
            f.kit.newButton(
                {.name = "BUT_BROKEN",
                 .y = 280,
                 .width = 200,
                 .onPress = where == "press" ? WidgetHandler(failOn) : WidgetHandler(),
                 .onRelease = where == "release" ? WidgetHandler(failOn) : WidgetHandler()});
            f.driver.tap(spot);
        } else if (where == "tap") {
            f.display.newRect(nullptr, QRectF(0, 260, 320, 80))->setTapHandler(fail);
            f.driver.tap(spot);
        } else if (where == "list") {
            ListWidget* list = f.kit.newList({.name = "LST_BROKEN",
                                              .y = 200,
                                              .height = 200,
                                              .rows = {{.caption = "row"}},
                                              .onSelect = failOn});
            // Rows are numbered from 1: the list has a single row, and its number is 1.
            f.driver.tap(list->rowRect(1).center());
            // The list calls onSelect a delay after the tap, so without this wait the count would
            // still be 0.
            f.driver.wait(ListWidget::SelectDelayMs);
        } else if (where == "scene") {
            f.scenes.registerScene("broken", {.create = failOn, .enter = failOn});
            f.scenes.gotoScene("broken");
            // Both handlers have thrown by now, yet the change must have run to its end: the scene
            // is current and no change is left pending, which could otherwise block the next one.
            QCOMPARE(f.scenes.currentScene(), QString("broken"));
            QVERIFY(!f.scenes.isChanging());
        } else if (where == "alert") {
            f.alerts.showAlert("Broken", "", {"OK"}, failOn);
            // Answers are numbered from 1 too, so this picks "OK". The alert must then be gone, or
            // the tap on BUT_FINE below could not get through.
            QVERIFY(f.driver.answerAlert(1));
        } else if (where == "timer") {
            timer = std::make_unique<Timer>(f.clock, 10, 3, failOn);
            // Three ticks at an interval of 10 are over by 30. Waiting until 100 shows both that a
            // throw does not stop the repetition and that the timer still ends after its third
            // tick.
            f.driver.wait(100);
        }
        QCOMPARE(fails, reports);

        int released = 0;
        // A new button at the top, clear of the widgets made above, which start at height 200. Its
        // one release shows that touches are still delivered after the failure.
        f.kit.newButton(
            {.name = "BUT_FINE", .y = 20, .width = 200, .onRelease = [&](const WidgetEvent&) {
                 ++released;
             }});
        QVERIFY(f.driver.tap("BUT_FINE"));
        QCOMPARE(released, 1);
    }

    // A framed image of "auto" size takes the picture's size in points; a missing picture or a
    // file that is not one makes nothing and leaves the name free.
    void framedImageSizeAndMissingPictures_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("size"); // empty: nothing is made
        QTest::addColumn<QColor>("drawn");
        // The two files differ in colour as well as in pixels, so the colour drawn tells which one
        // was loaded. At scale 2 the same name must lead to the blue file, whose 20 pixels are
        // again 10 points.
        QTest::newRow("plain file at scale 1") << 1.0 << "pic.png" << QSizeF(10, 10) << red;
        QTest::newRow("@2x file at scale 2") << 2.0 << "pic.png" << QSizeF(10, 10) << blue;
        // A default QSizeF is empty, which the test takes as the sign that no image may be made.
        QTest::newRow("missing") << 1.0 << "gone.png" << QSizeF() << QColor();
        QTest::newRow("not a picture") << 2.0 << "page.png" << QSizeF() << QColor();
    }

    void framedImageSizeAndMissingPictures() {
        QFETCH(qreal, scale);
        QFETCH(QString, file);
        QFETCH(QSizeF, size);
        QFETCH(QColor, drawn);
        QTemporaryDir dir;
        // The first entry fixes the tuple type for the list, which is why the second can be a
        // plain braced list.
        for (auto [name, pixels, colour] :
             {std::tuple{"pic.png", 10, red}, {"pic@2x.png", 20, blue}}) {
            QImage image(pixels, pixels, QImage::Format_RGB32);
            image.fill(colour);
            QVERIFY(image.save(dir.filePath(name)));
        }
        // A file that exists and has a picture's name but not its content, so the failure has to
        // come from decoding and not from the search for the file.
        QFile page(dir.filePath("page.png"));
        QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<html>not a picture</html>") > 0);
        // Closing flushes the text to disk; until then the kit could find an empty file.
        page.close();
        DisplayFixture f(scale);
        f.kit.setLogLevel(0);
        FramedImage* image =
            f.kit.newImage({.name = "IMG", .x = 100, .y = 100, .file = dir.filePath(file)});
        if (size.isEmpty()) {
            QVERIFY(!image);
            // A failed image must not stay registered, or its name would be taken by a widget that
            // does not exist.
            QVERIFY(!f.kit.find("IMG"));
            return;
        }
        QVERIFY(image);
        QCOMPARE(image->shownSize(), size);
        const QImage shot = f.display.render();
        // The two checks fix the drawn size from both sides. The 10 by 10 points must be filled
        // with the file's colour, and an area of 15 by 15 from the same corner must not be, so a
        // picture drawn too large fails as well.
        QVERIFY(testing::allNear(shot, QRectF(QPointF(100, 100), size), scale, drawn, 2));
        QVERIFY(!testing::allNear(shot, QRectF(QPointF(100, 100), size * 1.5), scale, drawn, 2));
    }

    // A display object made after kit widgets in a group lies above them, as in an empty group.
    void laterObjectsLieAboveKitWidgets_data() {
        QTest::addColumn<int>("widgets");
        QTest::newRow("an empty group") << 0;
        QTest::newRow("after a widget") << 1;
        QTest::newRow("after two widgets") << 2;
    }
    void laterObjectsLieAboveKitWidgets() {
        QFETCH(int, widgets);
        DisplayFixture f;
        Group* group = f.display.newGroup();
        // The bars lie on top of each other at the group's origin, right where the rectangle goes.
        // With 0 widgets the loop does nothing and gives the plain case to compare with.
        for (int i = 0; i < widgets; ++i)
            f.kit.newProgressBar({.name = "BAR" + QString::number(i),
                                  .parent = group,
                                  .x = 0,
                                  .y = 0,
                                  .width = 200});
        f.display.newRect(group, QRectF(0, 0, 200, 20), red);
        // Holds just when the rectangle is above every bar: a bar in front of it would leave
        // pixels that are not red.
        QVERIFY(testing::allNear(f.display.render(1), QRectF(0, 0, 200, 20), 1, red));
    }

    void aTakenNameMakesNothing() {
        DisplayFixture f;
        Button* first = f.kit.newButton({.name = "BUT_ONE", .caption = "first"});
        QVERIFY(first);
        // Has to come before the call that warns. It also makes the message required: the test
        // fails if it does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BUT_ONE is in use"));
        // Names are shared by all kinds of widget, so a label clashes with a button. The later one
        // is refused with a null pointer, and the first keeps its name, its caption and its place
        // in the kit's list.
        QVERIFY(!f.kit.newLabel({.name = "BUT_ONE", .caption = "second"}));
        QCOMPARE(f.kit.find("BUT_ONE"), first);
        QCOMPARE(f.driver.caption("BUT_ONE"), QString("first"));
        QCOMPARE(f.kit.names(), QStringList{"BUT_ONE"});
    }

    void clashesReachTheConsoleFromLogLevelOne_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("silent") << 0;
        QTest::newRow("errors") << 1;
    }

    void clashesReachTheConsoleFromLogLevelOne() {
        QFETCH(int, level);
        DisplayFixture f;
        f.kit.setLogLevel(level);
        f.kit.newButton({.name = "BUT", .caption = "first"});
        if (level >= 1)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BUT is in use"));
        else
            QTest::failOnWarning(QRegularExpression(".*"));
        f.kit.newButton({.name = "BUT", .caption = "second"});
    }

    void aMissingThemeIsReportedAndWidgetsStillWork() {
        DisplayFixture f;
        // Each call swallows a single message, and loading this theme gives three, so the line
        // stands here three times. Fewer messages would fail the test too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("theme image not found"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("theme image not found"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("theme image not found"));
        // A theme that cannot be loaded gives false, not an exception, and the kit stays usable.
        QVERIFY(!f.kit.loadTheme(Theme{}, "themes/no_such_theme/"));
        int released = 0;
        f.kit.newButton({.name = "BUT", .caption = "plain", .onRelease = [&](const WidgetEvent&) {
                             ++released;
                         }});
        // Draws the button without any theme images, so that painting in that state is tried as
        // well as the touch that follows.
        f.display.render();
        f.driver.tap("BUT");
        QCOMPARE(released, 1);
    }

    void aNameIsFreeAgainOnceDestroyed() {
        DisplayFixture f;
        f.kit.newWindow({.name = "WIN", .titleBar = false});
        f.kit.newButton({.name = "BUT_IN", .parent = "WIN", .caption = "in"});
        f.kit.newLabel({.name = "LBL_IN", .parent = "WIN", .caption = "in"});
        // Destroying a window takes the widgets inside it along and frees their names too, not
        // just its own. A second destroy finds nothing and returns false.
        QVERIFY(f.kit.destroy("WIN"));
        QVERIFY(!f.kit.find("WIN") && !f.kit.find("BUT_IN") && !f.kit.find("LBL_IN"));
        QVERIFY(!f.kit.destroy("WIN"));
        QVERIFY(f.kit.newButton({.name = "BUT_IN", .caption = "again"}));
    }

    // Widgets draw with their kit's theme: when the kit ends, they go with it, wherever they
    // lie, and the display still draws what is left.
    void theKitsEndDestroysItsWidgets() {
        DisplayFixture f;
        // A second kit on the same display, held by a pointer so that it can end while the fixture
        // and its display live on.
        auto kit = std::make_unique<WidgetKit>(f.display);
        kit->loadTheme(Theme{}, "themes/theme_6/");
        // The group belongs to the display and not to the kit, so it must survive, while the label
        // placed on it must not.
        Group* group = f.display.newGroup(f.display.layer(Display::Layer::Main));
        // A QPointer turns null by itself when its object is destroyed, so these can be asked
        // after the kit has gone, where plain pointers would dangle.
        const QList<QPointer<Widget>> made{
            kit->newWindow({.name = "WIN", .titleBar = false}),
            kit->newButton({.name = "BUT_IN", .parent = "WIN", .caption = "in"}),
            kit->newLabel({.name = "LBL", .parent = group, .caption = "on a group"}),
            kit->newProgressBar({.name = "BAR"}),
            kit->newDialog({.name = "DLG", .caption = "asks", .buttons = {{"OK"}}})};
        // Without this check a widget that was never made would pass for one that was destroyed.
        QVERIFY(!made.contains(nullptr));
        // Counted while the widgets are still there. Afterwards the scene must hold fewer items,
        // so that their graphics have left it as well.
        const qsizetype itemsWithWidgets = f.display.scene().items().size();

        kit.reset();
        for (const QPointer<Widget>& w : made)
            QVERIFY(w.isNull());
        QVERIFY(f.display.scene().items().contains(group));
        QVERIFY(f.display.scene().items().size() < itemsWithWidgets);
        QVERIFY(!f.display.render().isNull());
    }

    // Three 100-point buttons in a window 280 points wide inside: two fit on a row. A widget
    // with a fixed horizontal place, or one that asks for a new line, starts its own row.
    void windowLaysOutInRows() {
        DisplayFixture f;
        f.kit.newWindow({.name = "WIN",
                         .x = 0,
                         .y = 0,
                         .width = 300,
                         .height = 400,
                         .titleBar = false,
                         .margin = 10,
                         .spacing = 4});
        // Takes the options by value and fills in the name and the parent, so that the calls below
        // show just what matters to the layout.
        auto button = [&](const char* name, ButtonOptions o) {
            o.name = name;
            o.parent = "WIN";
            f.kit.newButton(o);
        };
        button("B1", {.x = "auto", .width = 100});
        button("B2", {.x = "auto", .width = 100});
        button("B3", {.x = "auto", .width = 100});
        button("CENTRED", {.x = "center", .width = 100});
        button("B4", {.x = "auto", .width = 60});
        button("B5", {.x = "auto", .width = 60, .newLine = true});
        button("APART", {.x = 200, .y = 300, .width = 60, .layout = false});
        // The inside starts at the margin, so B1 is at 10 and B2 at 10 + 100 + 4 = 114. B3 would
        // run from 218 to 318, past the inner edge at 290, and moves to the next row at 10 + 40 +
        // 4 = 54.
        QCOMPARE(f.driver.rect("B1").topLeft(), QPointF(10, 10));
        QCOMPARE(f.driver.rect("B2").topLeft(), QPointF(114, 10));
        QCOMPARE(f.driver.rect("B3").topLeft(), QPointF(10, 54));
        // Centred between the margins: 10 + (280 - 100) / 2 = 100. The row has space left on its
        // right, but B4 still goes to the next one, at 98 + 44 = 142.
        QCOMPARE(f.driver.rect("CENTRED").topLeft(), QPointF(100, 98));
        QCOMPARE(f.driver.rect("B4").topLeft(), QPointF(10, 142));
        // B5 would fit beside B4, at 74, and goes to a row of its own because of newLine.
        QCOMPARE(f.driver.rect("B5").topLeft(), QPointF(10, 186));
        // With layout off the place is counted from the inner corner, so the margin of 10 is added
        // to 200 and 300.
        QCOMPARE(f.driver.rect("APART").topLeft(), QPointF(210, 310));
    }

    void titleBandHoldsContentDown_data() {
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<qreal>("firstTop");
        // The band's 40 points, the margin of 5 and the window's own top at 100 add up to 145;
        // without the band the sum is 105.
        QTest::newRow("with a title band") << true << 40.0 + 5 + 100;
        QTest::newRow("without") << false << 5.0 + 100;
    }

    void titleBandHoldsContentDown() {
        QFETCH(bool, titleBar);
        QFETCH(qreal, firstTop);
        DisplayFixture f;
        f.kit.newWindow({.name = "WIN",
                         .x = 0,
                         .y = 100,
                         .width = 320,
                         .height = 200,
                         .caption = "Company Rep",
                         .titleBar = titleBar,
                         .margin = 5});
        f.kit.newButton({.name = "BUT", .parent = "WIN", .caption = "Email"});
        QCOMPARE(f.driver.rect("BUT").top(), firstTop);
    }

    // A window's caption is drawn in its title band (under a theme that draws window frames),
    // whole when it fits, else cut to the band: the window looks exactly as one whose caption
    // is the beginning that fits and "...", and the caption's ink is as wide as that.
    void aWindowsCaptionIsCutToItsBand_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Acme Cosmetics Rep" << false;
        QTest::newRow("too long") << "Marrowdale Farmhouse Table and Pantry Company Rep" << true;
        QTest::newRow("ten megabytes") << tenMegabytes() + " Rep" << true;
    }
    void aWindowsCaptionIsCutToItsBand() {
        QFETCH(QString, caption);
        QFETCH(bool, cut);
        Theme framed;
        // Makes the theme draw window frames, which the caption needs. The caption's two colours
        // are set far apart so that the scan below can tell the red ink from everything drawn in
        // the other.
        framed.WindowFrameAlpha = 1;
        framed.WindowCaptionColor1 = red;
        framed.WindowCaptionColor2 = blue;
        const QRectF window(60, 100, 200, 120);
        // The window as drawn with a caption, at scale 1.
        const auto drawn = [&](const QString& withCaption, const QString& shotName) {
            DisplayFixture f;
            if (!f.kit.loadTheme(framed, "themes/theme_6/")) return QImage();
            f.kit.newWindow({.name = "WIN",
                             .x = window.left(),
                             .y = window.top(),
                             .width = window.width(),
                             .height = window.height(),
                             .caption = withCaption,
                             .color = QColor(40, 40, 40)});
            // The image is cropped to the rectangle that was asked for, so a window lying
            // elsewhere would make the comparison meaningless.
            if (f.driver.rect("WIN") != window) return QImage();
            return testing::crop(QImage(f.driver.screenshot(shotName, 1)), window, 1);
        };
        // The row's name goes into the file name, with hyphens for its blanks, so that rows do not
        // overwrite each other's pictures.
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
        const QImage shot = drawn(caption, "window-caption-" + tag + "@1x.png");
        QVERIFY(!shot.isNull());

        // Built from the theme's own size and family, so that what is measured here matches what
        // the window draws.
        QFont font = Display::font(framed.WindowFontSize, true);
        font.setFamily(framed.WindowCaptionFont);
        const QString fits = cutToFit(caption, font, window.width());
        QCOMPARE(fits.endsWith("..."), cut);
        // Takes the three dots off again when the caption was cut. What remains must be an
        // unchanged beginning of the caption; an uncut one is compared whole.
        QVERIFY(caption.startsWith(fits.chopped(cut ? 3 : 0)));
        QVERIFY(QFontMetricsF(font).horizontalAdvance(fits) <= window.width());
        // The shortened caption fits, so it is drawn as it stands. If the window cut the long one
        // in the same place, the two pictures are equal pixel for pixel.
        QCOMPARE(shot, drawn(fits, "window-caption-" + tag + "-as-cut@1x.png"));

        // The caption's ink, in the band's rows: a caption overflowing the band would be
        // clipped at both of its ends.
        int left = INT_MAX, right = -1;
        for (int x = 0; x < shot.width(); ++x) {
            // Looks at one column of pixels at a time, over the height of the band. Ink in columns
            // 20 to 179 would give 180 - 20 = 160.
            if (!testing::pixelsNear(shot, QRectF(x, 0, 1, framed.widgetFrameSize), 1, red, 40))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
        }
        const qreal ink = right + 1 - left;
        // The tight rectangle measures the ink alone, while the advance also counts the blank at
        // the sides of the letters. Blurred edges may add or take a pixel, hence the tolerance of
        // 3.
        const qreal whole = QFontMetricsF(font).tightBoundingRect(fits).width();
        QVERIFY2(qAbs(ink - whole) < 3,
                 qPrintable(QString("ink %1 wide, the caption %2").arg(ink).arg(whole)));
    }

    void labelCutsWhatDoesNotFit_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Near" << false;
        QTest::newRow("too long") << "Alexandra Montgomery-Featherstonehaugh" << true;
        QTest::newRow("ten megabytes") << tenMegabytes() << true;
    }

    void labelCutsWhatDoesNotFit() {
        QFETCH(QString, caption);
        QFETCH(bool, cut);
        DisplayFixture f;
        Label* label = f.kit.newLabel({.name = "LBL", .width = 160, .caption = caption});
        const QString shown = f.driver.caption("LBL");
        // An uncut caption must be shown unchanged, and then there is nothing more to check.
        QCOMPARE(shown != caption, cut);
        if (!cut) return;
        QVERIFY(shown.endsWith("..."));
        const QString kept = shown.chopped(3);
        QVERIFY(caption.startsWith(kept));
        // The longest beginning that fits: one more character would not.
        const QFontMetricsF m(Display::font(18));
        // The caption has the label's width less the theme's margin on both sides.
        const qreal room = label->size().width() - 2 * f.kit.theme().MarginX;
        QVERIFY(m.horizontalAdvance(shown) <= room);
        QVERIFY(m.horizontalAdvance(caption.left(kept.size() + 1) + "...") > room);
    }

    void textWrapsAtBreaks_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("lines");
        // A blank at a break is dropped, while a hyphen, semicolon or comma stays at the end of
        // its line. A word without a break stays in one piece.
        QTest::newRow("blank") << "one two" << QStringList{"one", "two"};
        QTest::newRow("hyphen") << "one-two" << QStringList{"one-", "two"};
        QTest::newRow("semicolon") << "one;two" << QStringList{"one;", "two"};
        QTest::newRow("comma") << "one,two" << QStringList{"one,", "two"};
        QTest::newRow("no break") << "onetwo" << QStringList{"onetwo"};
    }

    // In a text too narrow for two words, every break starts a line.
    void textWrapsAtBreaks() {
        QFETCH(QString, caption);
        QFETCH(QStringList, lines);
        DisplayFixture f;
        Text* text = f.kit.newText({.name = "TXT", .width = 50, .caption = caption});
        QCOMPARE(text->lines(), lines);
    }

    void textIsAtLeastOneAndAHalfFontSizesHigh() {
        DisplayFixture f;
        Text* one = f.kit.newText({.name = "ONE", .caption = "Hi", .fontSize = 10});
        QCOMPARE(one->size().height(), 27.0);
        Text* many = f.kit.newText(
            {.name = "MANY",
             .width = 200,
             .caption = "To choose your City or Town, please select the letter your City or "
                        "Town starts with from this list.",
             .margin = 5});
        // The text has to wrap for the next check to say anything about lines; with three of them
        // the height must then be at least 54.
        QVERIFY(many->lines().size() > 2);
        QVERIFY(many->size().height() >= many->lines().size() * 18);
    }

    void sizesAndPlaces_data() {
        QTest::addColumn<QVariant>("x");
        QTest::addColumn<QVariant>("y");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("expected");
        // 90% of 320 is 288, which leaves 16 on each side.
        QTest::newRow("90% centred at the top") << QVariant("center") << QVariant("top")
                                                << QVariant("90%") << 1.0 << QRectF(16, 0, 288, 40);
        QTest::newRow("points") << QVariant(10) << QVariant(20) << QVariant(50) << 1.0
                                << QRectF(10, 20, 50, 40);
        // The far edges meet those of the content: 320 - 100 = 220 and 480 - 40 = 440.
        QTest::newRow("right and bottom") << QVariant("right") << QVariant("bottom")
                                          << QVariant(100) << 1.0 << QRectF(220, 440, 100, 40);
        QTest::newRow("left and centre") << QVariant("left") << QVariant("center")
                                         << QVariant("50%") << 1.0 << QRectF(0, 220, 160, 40);
        // The scale leaves a percentage alone, so the width stays 288, but the height grows from
        // 40 to 60 and the middle moves to (480 - 60) / 2 = 210.
        QTest::newRow("scaled, the share kept")
            << QVariant("center") << QVariant("center") << QVariant("90%") << 1.5
            << QRectF(16, 210, 288, 60);
        // A width in points does grow with the scale, from 100 to 200, and so does the height,
        // from 40 to 80.
        QTest::newRow("scaled points grow")
            << QVariant(0) << QVariant(0) << QVariant(100) << 2.0 << QRectF(0, 0, 200, 80);
    }

    void sizesAndPlaces() {
        QFETCH(QVariant, x);
        QFETCH(QVariant, y);
        QFETCH(QVariant, width);
        QFETCH(qreal, scale);
        QFETCH(QRectF, expected);
        DisplayFixture f;
        // An empty group has no extent of its own, so shares and places are still taken from the
        // whole content.
        Group* group = f.display.newGroup();
        f.kit.newProgressBar({.name = "BAR",
                              .parent = group,
                              .x = measureOf(x),
                              .y = measureOf(y),
                              .width = measureOf(width),
                              .scale = scale});
        QCOMPARE(f.driver.rect("BAR"), expected);
    }

    // An "auto" button keeps to its window; a caption too long for it is drawn smaller, and
    // cut when that is not enough.
    void aLongCaptionIsCutToTheWindow_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Phoenix" << false;
        QTest::newRow("fits when drawn smaller") << "Marrowdale Farmhouse" << false;
        QTest::newRow("too long even so") << "Marrowdale Farmhouse Table" << true;
        QTest::newRow("ten megabytes") << tenMegabytes() << true;
    }
    void aLongCaptionIsCutToTheWindow() {
        QFETCH(QString, caption);
        QFETCH(bool, cut);
        DisplayFixture f;
        f.kit.newWindow({.name = "WIN",
                         .x = 0,
                         .y = 0,
                         .width = 280,
                         .height = 200,
                         .titleBar = false,
                         .margin = 0});
        Button* b = f.kit.newButton(
            {.name = "BUT", .parent = "WIN", .caption = caption, .color = Qt::red, .fontSize = 25});
        QVERIFY(b);
        // Holds for every row, ten million characters included: the button is limited by the
        // window and not by its caption.
        QVERIFY(f.driver.rect("BUT").width() <= 280);
        QCOMPARE(b->shownCaption().endsWith("..."), cut);
        // Guards against a caption cut down to nothing but the dots.
        QCOMPARE(b->shownCaption().startsWith(caption.left(4)), true);
        // Nothing of the button is drawn right of the window.
        const QImage image = f.display.render(1);
        // Starts one pixel past the window's edge to allow for a blurred border. The button is
        // red, while white and grey have equal red and green, so a difference of 60 or more means
        // that part of it is drawn here.
        for (int x = 281; x < 320; ++x)
            for (int y = 0; y < 40; ++y)
                QVERIFY(image.pixelColor(x, y).red() - image.pixelColor(x, y).green() < 60);
    }

    void squareButtonsAreOneFrameSquare() {
        DisplayFixture f;
        f.kit.newSquareButton({.name = "OFFLINE",
                               .x = "right",
                               .y = -5,
                               .width = 15,
                               .caption = "Offline",
                               .icon = 9});
        // The width of 15 is ignored in favour of 40 by 40, and "right" uses that real size: 320 -
        // 40 = 280. A negative top is kept as given.
        QCOMPARE(f.driver.rect("OFFLINE"), QRectF(280, -5, 40, 40));
    }

    void percentagesOfAWindowsInnerArea() {
        DisplayFixture f;
        f.kit.newWindow({.name = "WIN",
                         .x = 0,
                         .y = 40,
                         .width = 200,
                         .height = 300,
                         .titleBar = false,
                         .margin = 0});
        f.kit.newLabel({.name = "LBL", .parent = "WIN", .width = "50%", .caption = "x"});
        // Half of the window's 200, centred within it, and not half of the display's 320.
        QCOMPARE(f.driver.rect("LBL"), QRectF(50, 40, 100, 40));
    }

    void bringToFrontTakesTheTouches() {
        DisplayFixture f;
        QStringList released;
        auto log = [&](const WidgetEvent& e) { released << e.name; };
        // The two buttons cover each other exactly, so the one in front decides who gets a tap. At
        // first that is the one made later.
        f.kit.newButton({.name = "LOW", .x = 0, .y = 0, .width = 100, .onRelease = log});
        f.kit.newButton({.name = "HIGH", .x = 0, .y = 0, .width = 100, .onRelease = log});
        f.driver.tap(QPointF(50, 20));
        QVERIFY(f.kit.bringToFront("LOW"));
        f.driver.tap(QPointF(50, 20));
        QCOMPARE(released, (QStringList{"HIGH", "LOW"}));
        // An unknown name is answered with false.
        QVERIFY(!f.kit.bringToFront("NOBODY"));
    }

    void disabledButtonTakesNoTouches() {
        DisplayFixture f;
        int released = 0;
        Button* b = f.kit.newButton({.name = "BUT",
                                     .caption = "Email sent",
                                     .enabled = false,
                                     .onRelease = [&](const WidgetEvent&) { ++released; }});
        f.driver.tap("BUT");
        QCOMPARE(released, 0);
        // Being disabled must show as well: the button is drawn at the opacity the theme sets for
        // it.
        QCOMPARE(b->opacity(), f.kit.theme().WidgetDisabledAlpha);
    }

    void progressValueIsClamped_data() {
        QTest::addColumn<qreal>("value");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("below") << -0.5 << 0.0;
        QTest::newRow("inside") << 0.3 << 0.3;
        QTest::newRow("above") << 1.7 << 1.0;
    }

    void progressValueIsClamped() {
        QFETCH(qreal, value);
        QFETCH(qreal, expected);
        DisplayFixture f;
        ProgressBar* bar = f.kit.newProgressBar({.name = "BAR", .value = value});
        QCOMPARE(bar->value(), expected);
        // The same value goes in by the other way, since both the options and the setter must
        // clamp: 1.7 ends as 1 in either case.
        bar->setValue(value);
        QCOMPARE(bar->value(), expected);
    }

    // The fill covers the value's share: dark green at the left, the tinted track at the right.
    void progressFillCoversTheValuesShare() {
        DisplayFixture f;
        ProgressBar* bar = f.kit.newProgressBar({.name = "BAR",
                                                 .y = 100,
                                                 .width = 300,
                                                 .formatter = [](qreal) { return QString(); },
                                                 .value = 0.5,
                                                 .color = QColor(76, 217, 100)});
        const QImage image = f.display.render();
        const QRectF r = bar->sceneRect();
        // Samples at a fifth and at four fifths of the bar, 60 and 240 of its 300 points, well to
        // either side of the fill's end at 150.
        const QPointF left(r.left() + r.width() * 0.2, r.center().y());
        const QPointF right(r.left() + r.width() * 0.8, r.center().y());
        QVERIFY2(greenOf(image, left, 1) < greenOf(image, right, 1) - 20,
                 "the fill is darker than the track");
        QVERIFY(bar->shownCaption().isEmpty());
    }

    void widgetsWithoutColourTakeTheThemeColour_data() {
        QTest::addColumn<QColor>("theme");
        QTest::addColumn<std::optional<QColor>>("own");
        QTest::addColumn<QColor>("expected");
        // An empty optional means that the widget is given no colour. The last row sets one, which
        // must win over the theme.
        QTest::newRow("white theme")
            << QColor(Qt::white) << std::optional<QColor>() << QColor(Qt::white);
        QTest::newRow("pink theme")
            << QColor(255, 105, 180) << std::optional<QColor>() << QColor(255, 105, 180);
        QTest::newRow("own colour")
            << QColor(255, 105, 180) << std::optional<QColor>(QColor(76, 217, 100))
            << QColor(76, 217, 100);
    }

    void widgetsWithoutColourTakeTheThemeColour() {
        QFETCH(QColor, theme);
        QFETCH(std::optional<QColor>, own);
        QFETCH(QColor, expected);
        DisplayFixture f;
        // Set before the button is made, which then takes it up.
        f.kit.setThemeColor(theme);
        Button* b = f.kit.newButton({.name = "BUT", .y = 100, .width = 200, .color = own});
        // The button has no caption, so its centre shows the plain body colour.
        const QColor seen = f.display.render().pixelColor(b->sceneRect().center().toPoint());
        QCOMPARE(seen.rgb(), expected.rgb());
    }

    void screenshots_data() { testing::addScaleRows(); }

    // Every simple kind on one page, for a look at the theme.
    void screenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        const QColor green1(76, 217, 100);
        // Larger than the content, so that it covers the whole background at white.
        f.display.newRect(nullptr, {0, 0, 640, 960}, QColor(Qt::white));
        f.kit.newSquareButton({.name = "BUT_BACK", .x = "left", .y = "top", .icon = 10});
        f.kit.newSquareButton({.name = "OFFLINE", .x = "right", .y = -5, .icon = 9});
        f.kit.newLabel({.name = "TITLE",
                        .x = "center",
                        .y = "top",
                        .width = "90%",
                        .caption = "A Very Long Rep Name That Does Not Fit At All",
                        .textColor = QColor(142, 142, 147)});
        f.kit.newWindow({.name = "WIN",
                         .x = 0,
                         .y = 40,
                         .width = "100%",
                         .height = 383,
                         .titleBar = false,
                         .margin = 0});
        f.kit.newLabel({.name = "L1",
                        .parent = "WIN",
                        .width = "100%",
                        .caption = "Find a Rep From",
                        .fontSize = 30});
        f.kit.newButton({.name = "B1",
                         .parent = "WIN",
                         .caption = "Choose a Company",
                         .color = green1,
                         .textColor = Qt::white,
                         .fontSize = 25});
        f.kit.newText({.name = "T1",
                       .parent = "WIN",
                       .caption = "Want to be found by even more people?  Get a Featured Listing.",
                       .fontSize = 18});
        f.kit.newButton({.name = "B2",
                         .parent = "WIN",
                         .caption = "Email",
                         .color = green1,
                         .textColor = Qt::white,
                         .fontSize = 25});
        f.kit.newButton({.name = "B3",
                         .parent = "WIN",
                         .x = "auto",
                         .caption = "Text",
                         .color = green1,
                         .textColor = Qt::white,
                         .fontSize = 25});
        f.kit.newButton({.name = "B4", .parent = "WIN", .x = "auto", .caption = "Yes", .icon = 15});
        f.kit.newProgressBar({.name = "LOADING_BAR",
                              .parent = "WIN",
                              .caption = "Loading...",
                              .formatter = [](qreal) { return QString("Loading..."); },
                              .value = 0.4,
                              .color = green1,
                              .textColor = Qt::white});
        f.kit.newShapeButton(
            {.name = "SEARCH_BUTTON",
             .parent = "WIN",
             .width = "95%",
             .height = 70,
             .caption = "SEARCH",
             .color = green1,
             .textColor = Qt::white,
             .pressedColor = QColor(142, 142, 147),
             .border = {.kind = Border::Kind::Normal, .color = green1, .corner = 1},
             .fontSize = 50,
             .marginTop = 20});
        f.kit.newImage({.name = "IMG",
                        .x = 250,
                        .y = 420,
                        .width = 60,
                        .height = 60,
                        .file = "images/logo-splash.png",
                        .border = {.kind = Border::Kind::Normal, .color = QColor(200, 200, 200)}});
        f.driver.press("B2"); // one button held, to show its pressed look
        // The driver hands back where it stored the picture, and the checks read it from there. It
        // has to be taken between press and release, or B2 would look like the others.
        const QImage shot(f.driver.screenshot(QStringLiteral("widgets@%1x.png").arg(scale)));
        f.driver.release("B2");
        QCOMPARE(shot.size(), QSize(qRound(320 * scale), qRound(480 * scale)));
        // Green buttons with white captions; the held one no longer in its plain green.
        const int plain = testing::pixelsNear(shot, f.driver.rect("B3"), scale, green1, 4);
        QVERIFY(plain > 100);
        QVERIFY(testing::pixelsNear(shot, f.driver.rect("B3"), scale, Qt::white, 30) > 20);
        QVERIFY(testing::pixelsNear(shot, f.driver.rect("B2"), scale, green1, 4) < plain / 2);
        QVERIFY(testing::pixelsNear(shot, f.driver.rect("SEARCH_BUTTON"), scale, Qt::white, 30) >
                100);
    }

    // A theme that draws window frames and a dark offset shadow, for a look at those paths.
    void framedThemeScreenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        Theme framed;
        framed.WindowFrameAlpha = 1;
        // Leaves the theme without a shadow colour, so that the frame is drawn by way of the
        // alpha, offset and corner size set below.
        framed.WindowShadowColor.reset();
        framed.WindowShadowAlpha = 0.32;
        framed.WindowShadowOffset = 10;
        framed.WindowShadowCornerSize = 8;
        framed.WindowCaptionColor1 = QColor(250, 250, 250);
        framed.WindowCaptionColor2 = QColor(20, 20, 20);
        QVERIFY(f.kit.loadTheme(framed, "themes/theme_6/"));
        f.display.newRect(nullptr, {0, 0, 640, 960}, QColor(230, 240, 232));
        f.kit.newWindow({.name = "WINDOW_PROFILE_INFO",
                         .x = "center",
                         .y = 20,
                         .width = 300,
                         .height = 160,
                         .caption = "Acme Cosmetics Rep",
                         .margin = 5});
        for (const char* caption : {"Email", "Text", "Call"})
            f.kit.newButton({.name = caption,
                             .parent = "WINDOW_PROFILE_INFO",
                             .x = "auto",
                             .y = "top",
                             .caption = caption,
                             .color = QColor(76, 217, 100),
                             .textColor = Qt::white});
        f.kit.newDialog({.name = "DLG",
                         .y = 240,
                         .title = "Please Confirm",
                         .icon = 14,
                         .caption = "Open the page?",
                         .buttons = {{"Yes", 15}, {"No", 16}},
                         .fadeInTime = 0});
        f.driver.wait(Dialog::VeilFadeMs);
        // The offset shadow darkens the veiled background beside the dialog's lower right edge.
        const QImage shot(f.driver.screenshot(QStringLiteral("window-framed@%1x.png").arg(scale)));
        const QRectF window = f.driver.rect("DLG");
        // The shadow is shifted by 10, so a point 5 beyond the lower right corner lies in it. The
        // other point is at the same height near the left edge of the display, on background that
        // is veiled but has no shadow, so the difference in lightness comes from the shadow.
        const QPointF beside(window.right() + 5, window.bottom() + 5);
        const QPointF away(5, window.bottom() + 5);
        QVERIFY(shot.pixelColor((beside * scale).toPoint()).lightness() <
                shot.pixelColor((away * scale).toPoint()).lightness() - 10);
    }

    // Uses the same scales as the other page of widgets, since a table is found by the test's own
    // name.
    void framedThemeScreenshots_data() { screenshots_data(); }
};

} // namespace platform

// Supplies main(). The moc output is included after it because the class is declared in a source
// file, and its generated code needs the full declaration in sight.
QTEST_MAIN(platform::TestWidgetKit)
#include "test_widget_kit.moc"
