// The colour schemes, the fade pulse and the app's two theme records.
#include "console_capture.h"
#include "support/display_app.h"
#include "support/pixels.h"

#include "app/theme_6.h"
#include "tov/effects.h"
#include "tov/errors.h"
#include "tov/look_and_feel.h"
#include "tov/widgets.h"

#include "support/requirement.h"

#include "platform/display/widget_kit.h"

#include <QtTest>

using testing::requirement;

namespace {

// The app's text colour at start-up, and also the fixed colour of buttons and window captions in
// `theme_6`.
const QColor green1(76, 217, 100);
// Put in place of the default text colour; it matches no fixed theme colour tested here, so
// finding it in a record proves that the value was taken from `our`.
const QColor red(200, 0, 0);

// A theme value by its key; an absent optional value is an invalid QVariant.
QVariant themeValue(const platform::Theme& t, const QString& key) {
    using Getter = std::function<QVariant(const platform::Theme&)>;
    // Turns an absent colour into an invalid QVariant, so that "no colour" can be expected in a
    // data row like any other value.
    auto colour = [](const std::optional<QColor>& c) { return c ? QVariant(*c) : QVariant(); };
    // The getters let the data rows name theme members as text. A member tested under a new key
    // needs an entry here first.
    const QHash<QString, Getter> keys{
        {"WindowFontSize", [](const auto& t) { return QVariant(t.WindowFontSize); }},
        {"WindowFrameAlpha", [](const auto& t) { return QVariant(t.WindowFrameAlpha); }},
        {"WindowShadowColor", [&](const auto& t) { return colour(t.WindowShadowColor); }},
        {"WindowShadowAlpha", [](const auto& t) { return QVariant(t.WindowShadowAlpha); }},
        {"WindowShadowOffset", [](const auto& t) { return QVariant(t.WindowShadowOffset); }},
        {"WindowShadowCornerSize",
         [](const auto& t) { return QVariant(t.WindowShadowCornerSize); }},
        {"WidgetFontSize", [](const auto& t) { return QVariant(t.WidgetFontSize); }},
        {"TooltipTextYOffset", [](const auto& t) { return QVariant(t.TooltipTextYOffset); }},
        {"SwitchOnColor", [](const auto& t) { return QVariant(t.SwitchOnColor); }},
        {"WindowCaptionColor1", [](const auto& t) { return QVariant(t.WindowCaptionColor1); }},
        {"WindowCaptionColor2", [](const auto& t) { return QVariant(t.WindowCaptionColor2); }},
        {"ButtonTextColor", [](const auto& t) { return QVariant(t.ButtonTextColor); }},
        {"BubbleTextColor", [](const auto& t) { return QVariant(t.BubbleTextColor); }},
        {"SliderTickStrokeColor", [](const auto& t) { return QVariant(t.SliderTickStrokeColor); }},
        {"SliderTickFillColor", [](const auto& t) { return QVariant(t.SliderTickFillColor); }},
        {"SwitchRange",
         [](const auto& t) { return t.SwitchRange ? QVariant(*t.SwitchRange) : QVariant(); }},
        {"WidgetTextColor", [](const auto& t) { return QVariant(t.WidgetTextColor); }},
        {"ListItemTextColor", [](const auto& t) { return QVariant(t.ListItemTextColor); }},
        {"InputTextColor", [](const auto& t) { return QVariant(t.InputTextColor); }},
        {"WidgetFont", [](const auto& t) { return QVariant(t.WidgetFont); }},
        {"WindowCaptionFont", [](const auto& t) { return QVariant(t.WindowCaptionFont); }},
        {"widgetFrameSize", [](const auto& t) { return QVariant(t.widgetFrameSize); }},
    };
    // An unknown key yields an empty `std::function`, and calling that throws
    // `std::bad_function_call`; a misspelt key therefore can't pass as an absent value.
    return keys.value(key)(t);
}

} // namespace

// Each test builds its own `DisplayApp` and changes settings through `our`, so nothing set in one
// test or data row reaches the next. `app.wait()` lets the app's time run where an animation or a
// dialog is involved, and `app.display.render()` gives the image for checks on drawn pixels.
class TestLook : public QObject {
    Q_OBJECT

private slots:
    // Directs Qt's standard locations to test folders, before any app is built, so that runs stay
    // out of the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- colour schemes -------------------------------------------------------------------

    // "-" stands for no name; a name that is not a scheme leaves every field as it was.
    void chooseColorScheme_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QColor>("themeColor");
        QTest::addColumn<QColor>("sep");
        QTest::addColumn<QColor>("head");
        // These must equal the three colours the test sets before the call; the rows for rejected
        // names expect them back untouched.
        const QColor before1(1, 2, 3), before2(4, 5, 6), before3(7, 8, 9);
        QTest::newRow("white") << "white"
                               << "white" << QColor(255, 255, 255) << QColor(0, 0, 0)
                               << QColor(255, 255, 255);
        QTest::newRow("pink") << "pink"
                              << "pink" << QColor(255, 105, 180) << QColor(255, 192, 203)
                              << QColor(255, 20, 147);
        QTest::newRow("teal") << "teal"
                              << "teal" << QColor(105, 255, 180) << QColor(192, 255, 203)
                              << QColor(20, 255, 147);
        QTest::newRow("green") << "green"
                               << "green" << QColor(180, 255, 105) << QColor(203, 255, 192)
                               << QColor(147, 255, 20);
        QTest::newRow("purple") << "purple"
                                << "purple" << QColor(180, 105, 255) << QColor(203, 192, 255)
                                << QColor(147, 20, 255);
        QTest::newRow("unknown") << "orange"
                                 << "before" << before1 << before2 << before3;
        // Scheme names are compared exactly, so a capital letter is enough to make the name
        // unknown.
        QTest::newRow("another case") << "Pink"
                                      << "before" << before1 << before2 << before3;
        QTest::newRow("none") << "-"
                              << "before" << before1 << before2 << before3;
    }
    void chooseColorScheme() {
        QFETCH(QString, name);
        QFETCH(QString, scheme);
        QFETCH(QColor, themeColor);
        QFETCH(QColor, sep);
        QFETCH(QColor, head);
        testing::DisplayApp app;
        auto& our = app.our();
        // "before" is no scheme name, so a scheme that was applied can be told from a call that
        // changed nothing, even for white, which is already current after start-up.
        our.tovColorScheme = "before";
        our.tovThemeColor = QColor(1, 2, 3);
        our.tovThemeColorSep = QColor(4, 5, 6);
        our.tovThemeColorHead = QColor(7, 8, 9);
        // The last check reads a console message, so the debug level is set before the call that
        // writes it.
        our.utils_debug_level = 1;
        // Capturing starts after the app is built. Start-up applies white itself, and a line from
        // then must not add to the count of one expected below.
        ConsoleCapture console;
        // A data column of type QString can't hold "no name", so "-" is translated to an empty
        // optional here.
        our.look->chooseColorScheme(name == "-" ? std::nullopt : std::optional<QString>(name));
        QCOMPARE(our.tovColorScheme, scheme);
        QCOMPARE(our.tovThemeColor, themeColor);
        QCOMPARE(our.tovThemeColorSep, sep);
        QCOMPARE(our.tovThemeColorHead, head);
        // The closing line names the scheme that is current now.
        QCOMPARE(console.lines.filter("color scheme settings are: " + scheme).size(), 1);
    }

    void startUpAppliesWhite() {
        testing::DisplayApp app;
        auto& our = app.our();
        QCOMPARE(our.tovColorScheme, QString("white"));
        QCOMPARE(our.tovColorSchemes, (QStringList{"white", "pink", "teal", "green", "purple"}));
        QCOMPARE(our.tovThemeColor, QColor(255, 255, 255));
        QCOMPARE(our.tovThemeColorHead, QColor(255, 255, 255));
        QCOMPARE(our.tovThemeColorSep, QColor(0, 0, 0));
        // Start-up must also pass the scheme's colour on to the widget kit, which holds a theme
        // colour of its own.
        QCOMPARE(our.GUI->themeColor(), QColor(255, 255, 255));
    }

    // ---- fade -----------------------------------------------------------------------------

    // The alpha at the end of each leg. Without `alpha` the pulse holds at the low alpha for
    // a second leg before it alternates.
    // The kit follows portrait alone until setOrientations() opens all four orientations; the
    // desktop display keeps its portrait content area.
    void setOrientationsOpensAllFour() {
        using platform::Orientation;
        testing::DisplayApp app;
        QCOMPARE(app.our().GUI->orientations(), QList<Orientation>{Orientation::Portrait});
        app.our().look->setOrientations();
        // `QList` comparison is ordered, so the sequence of the four orientations is tested along
        // with their presence.
        QCOMPARE(app.our().GUI->orientations(),
                 (QList<Orientation>{Orientation::Portrait, Orientation::PortraitUpsideDown,
                                     Orientation::LandscapeLeft, Orientation::LandscapeRight}));
        // The content area is still 320 by 480 after the landscape orientations were opened, so
        // layouts can go on relying on portrait measurements.
        QCOMPARE(platform::Display::contentRect(), QRectF(0, 0, 320, 480));
    }

    // The values in `ends` are the alphas at the end of successive legs, for an item that starts
    // fully opaque. The first row is read at 1200, 2400, 3600, 4800 and 6000 ms.
    void fadePulsesLegByLeg_data() {
        QTest::addColumn<qreal>("alpha"); // negative: none given
        QTest::addColumn<int>("time");    // 0: the default
        QTest::addColumn<int>("leg");
        QTest::addColumn<QList<qreal>>("ends");
        // The item falls from 1 to 0.2, stays there for the second leg, and then alternates
        // between 1 and 0.2.
        QTest::newRow("no alpha") << -1.0 << 0 << 1200 << QList<qreal>{0.2, 0.2, 1, 0.2, 1};
        // A given alpha sets the target of the first leg and removes the hold: the item falls to
        // 0.2 and rises again in the very next leg.
        QTest::newRow("from the low alpha")
            << 0.2 << 0 << 1200 << QList<qreal>{0.2, 1, 0.2, 1, 0.2};
        // The first target equals the starting alpha, so the first leg shows no change and the
        // fall to 0.2 comes in the second.
        QTest::newRow("from the high alpha") << 1.0 << 0 << 1200 << QList<qreal>{1, 0.2, 1, 0.2, 1};
        // A given time changes the length of the legs and leaves their sequence as it was.
        QTest::newRow("a leg of 500 ms") << -1.0 << 500 << 500 << QList<qreal>{0.2, 0.2, 1, 0.2, 1};
    }
    void fadePulsesLegByLeg() {
        QFETCH(qreal, alpha);
        QFETCH(int, time);
        QFETCH(int, leg);
        QFETCH(QList<qreal>, ends);
        testing::DisplayApp app;
        auto* item = app.display.newRect(app.our().main.group, QRectF(10, 100, 50, 50));
        tov::FadeOptions options{.item = item, .alphaLow = 0.2, .alphaHigh = 1};
        // Fields without a value in the row stay unset, so `fade()` has to apply its own defaults;
        // writing the defaults here would leave them untested.
        if (alpha >= 0) options.alpha = alpha;
        if (time) options.time = time;
        app.our().toveffects->fade(options);

        // A new rectangle is fully opaque, which is where the first leg begins.
        qreal start = 1;
        for (int i = 0; i < ends.size(); ++i) {
            // Halfway through the leg the alpha is on its way (or holds, when start is end).
            app.wait(leg / 2);
            const qreal mid = item->opacity();
            // `qMin` and `qMax` make one check serve rising and falling legs, and the tiny margin
            // absorbs floating-point rounding. In a leg from 0.2 to 0.2 the range shrinks to that
            // one value, so the alpha must hold still.
            QVERIFY2(mid >= qMin(start, ends[i]) - 1e-9 && mid <= qMax(start, ends[i]) + 1e-9,
                     qPrintable(QString("leg %1: %2").arg(i + 1).arg(mid)));
            // Catches an alpha that jumps to its target instead of moving there. Legs that hold
            // are left out, since their middle and end are equal by design.
            if (!qFuzzyCompare(start, ends[i])) QVERIFY(!qFuzzyCompare(mid, ends[i]));
            // Subtracting the first half, instead of halving again, makes both waits add up to the
            // whole leg even when its length is odd; otherwise the error would grow from leg to
            // leg.
            app.wait(leg - leg / 2);
            QCOMPARE(item->opacity(), ends[i]);
            start = ends[i];
        }
    }

    void fadeNeedsAnItemAndBothAlphas_data() {
        QTest::addColumn<bool>("item");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << false << true << true
                                 << "You must pass an item to fade in item";
        QTest::newRow("no low alpha") << true << false << true << "You must pass a low alpha";
        QTest::newRow("no high alpha") << true << true << false << "You must pass a high alpha";
        // With everything missing, the item's message is the one expected, so the item has to be
        // checked before the alphas.
        QTest::newRow("nothing") << false << false << false
                                 << "You must pass an item to fade in item";
    }
    void fadeNeedsAnItemAndBothAlphas() {
        QFETCH(bool, item);
        QFETCH(bool, low);
        QFETCH(bool, high);
        QFETCH(QString, message);
        testing::DisplayApp app;
        tov::FadeOptions options;
        if (item) options.item = app.display.newRect(app.our().main.group, QRectF(0, 0, 10, 10));
        if (low) options.alphaLow = 0.2;
        if (high) options.alphaHigh = 1;
        // `requirement()` runs the call and gives back the text of the requirement that was not
        // met, which lets the test go on and compare it.
        QCOMPARE(requirement([&] { app.our().toveffects->fade(options); }), message);
    }

    // ---- theme records --------------------------------------------------------------------

    void theme6TakesItsTextColourAndFontAtLoad() {
        // A theme record copies colour and font from `our` when it is made. Changing the defaults
        // later therefore affects records made afterwards, but not the one the kit has already
        // loaded.
        testing::DisplayApp app;
        auto& our = app.our();
        QCOMPARE(our.defaultTextColor, green1);
        // Copied before the default is overwritten; the loaded theme is expected to keep this
        // name.
        const QString startFont = our.defaultFont;
        our.defaultTextColor = red;
        our.defaultFont = "Other Sans";

        // The loaded theme keeps what it took at start-up...
        const platform::Theme& loaded = our.GUI->theme();
        for (const char* key :
             {"WidgetTextColor", "ListItemTextColor", "InputTextColor", "BubbleTextColor",
              "SwitchOnColor", "ButtonTextColor", "WindowCaptionColor1"})
            QCOMPARE(themeValue(loaded, key), QVariant(green1));
        QCOMPARE(loaded.WidgetFont, startFont);
        // ...so a label that names no colour is still drawn in green1.
        our.GUI->newLabel({.name = "TEXT_PLAIN",
                           .parent = our.main.group,
                           .y = 200,
                           .width = 200,
                           .caption = "Plain words"});
        // The 2 given to `render()` is given to the pixel checks as well, while the rectangles
        // stay in display units. Changing one without the other would make the checks look at the
        // wrong part of the image.
        const QImage image = app.display.render(2);
        const QRectF label = app.driver.rect("TEXT_PLAIN");
        // Asks for a number of matching pixels instead of an exact picture, because the edges of
        // letters are blended with the background and glyph shapes depend on the font.
        QVERIFY(testing::pixelsNear(image, label, 2, green1) > 30);
        QCOMPARE(testing::pixelsNear(image, label, 2, red, 30), 0);

        // A record made now takes the new values; green1 stays for buttons and captions.
        const platform::Theme now = app::theme_6(our);
        for (const char* key : {"WidgetTextColor", "ListItemTextColor", "InputTextColor",
                                "BubbleTextColor", "SwitchOnColor"})
            QCOMPARE(themeValue(now, key), QVariant(red));
        QCOMPARE(now.ButtonTextColor, green1);
        QCOMPARE(now.WindowCaptionColor1, green1);
        QCOMPARE(now.WidgetFont, QString("Other Sans"));
        QCOMPARE(now.WindowCaptionFont, QString("Other Sans"));
    }

    // What theme_6 makes of the kit's widgets: windows without visible frames or titles,
    // dialogs as white panels with an empty band on top, one-frame-high widgets.
    void theme6DrawsFramelessWindowsAndWhiteDialogs() {
        testing::DisplayApp app;
        auto& our = app.our();
        // Everything inside the window's rectangle has to be white in the image, so a label drawn
        // across it would spoil the check.
        our.tovwidgets->deleteOfflineLabel();
        our.GUI->newWindow({.name = "WIN_PLAIN",
                            .parent = our.main.group,
                            .x = 20,
                            .y = 60,
                            .width = 280,
                            .height = 200,
                            .caption = "A window title"});
        const QRectF window(20, 60, 280, 200);
        QCOMPARE(app.driver.rect("WIN_PLAIN"), window);
        const QImage plain = app.display.render(2);
        // Covers the full rectangle, edges and title area included: a visible frame, or a caption
        // in any colour but white, would fail here.
        QVERIFY(testing::allNear(plain, window, 2, Qt::white));

        our.tovwidgets->addConfirmationDialog({.caption = "Open the page?"});
        app.wait(1000);
        const QRectF dialog = app.driver.rect("TEMP_CONFIRM");
        // Set in by one unit at the left, top and right, so that the panel's outline is not
        // sampled. It covers the strip at the top where a dialog's title would be drawn.
        const QRectF band(dialog.left() + 1, dialog.top() + 1, dialog.width() - 2, 38);
        const QImage shown = app.display.render(2);
        QVERIFY(testing::allNear(shown, band, 2, Qt::white));
        // The veil darkens what lies outside the panel.
        QVERIFY(shown.pixelColor(QPoint(10, 10)).lightness() < 200);

        // No height is given for any of these widgets, so the kit chooses it. Plain text is 27
        // high, while the label, button and progress bar take the theme's `widgetFrameSize` of 40.
        our.GUI->newText({.name = "TEXT_SHORT", .parent = our.main.group, .caption = "Hi"});
        QCOMPARE(app.driver.rect("TEXT_SHORT").height(), 27.0);
        our.GUI->newLabel({.name = "TEXT_LABEL", .parent = our.main.group, .caption = "Label"});
        our.GUI->newButton({.name = "BUT_PLAIN", .parent = our.main.group, .caption = "Button"});
        our.GUI->newProgressBar({.name = "BAR_PLAIN", .parent = our.main.group, .caption = "Bar"});
        for (const char* name : {"TEXT_LABEL", "BUT_PLAIN", "BAR_PLAIN"})
            QCOMPARE(app.driver.rect(name).height(), 40.0);
    }

    // theme_7 differs from theme_6 in these keys only; both take the text colour and font
    // from `our` when made (here red, to tell them from the constants).
    void theme7DiffersInItsOwnKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("theme7");
        QTest::addColumn<QVariant>("theme6");
        // Uses the key both as the row's name and as its first value, so a failing row names the
        // theme member at once.
        auto row = [](const char* key, const QVariant& seven, const QVariant& six) {
            QTest::newRow(key) << QString(key) << seven << six;
        };
        row("WindowFontSize", 18.0, 16.0);
        row("WindowFrameAlpha", 1.0, 0.0);
        // An invalid QVariant means that `theme_7` leaves the shadow colour unset, which is
        // different from the opaque white given by `theme_6`.
        row("WindowShadowColor", QVariant(), QColor(255, 255, 255, 255));
        row("WindowShadowAlpha", 0.32, 1.0);
        row("WindowShadowOffset", 10.0, 0.0);
        row("WindowShadowCornerSize", 8.0, 0.0);
        row("WidgetFontSize", 16.0, 18.0);
        row("TooltipTextYOffset", -2.0, 0.0);
        // In `theme_6` the switch colour follows the default text colour, hence red; `theme_7` has
        // a constant. The bubble text colour is split in the same way.
        row("SwitchOnColor", QColor(75, 255, 75), red);
        // Here both themes use constants: `theme_6` keeps green1 although the default text colour
        // is red by then.
        row("WindowCaptionColor1", QColor(250, 250, 250), green1);
        row("WindowCaptionColor2", QColor(20, 20, 20), QColor(250, 250, 250));
        row("ButtonTextColor", QColor(0, 0, 0), green1);
        row("BubbleTextColor", QColor(40, 50, 40), red);
        row("SliderTickStrokeColor", QColor(40, 40, 40), QColor(0, 0, 0));
        row("SliderTickFillColor", QColor(200, 200, 200), QColor(0, 0, 0));
        // Shared values.
        row("SwitchRange", QVariant(), QVariant());
        // Red in both columns shows that either theme reads the text colour from `our`; a constant
        // in one of them would show up as a difference.
        row("WidgetTextColor", red, red);
        row("ListItemTextColor", red, red);
        row("InputTextColor", red, red);
        row("WidgetFont", "Other Sans", "Other Sans");
        row("WindowCaptionFont", "Other Sans", "Other Sans");
        row("widgetFrameSize", 40.0, 40.0);
    }
    void theme7DiffersInItsOwnKeys() {
        QFETCH(QString, key);
        QFETCH(QVariant, theme7);
        QFETCH(QVariant, theme6);
        testing::DisplayApp app;
        // Set before the two records are made below, since they copy these values at that moment.
        // The theme loaded at start-up plays no part in this test.
        app.our().defaultTextColor = red;
        app.our().defaultFont = "Other Sans";
        QCOMPARE(themeValue(app::theme_7(app.our()), key), theme7);
        QCOMPARE(themeValue(app::theme_6(app.our()), key), theme6);
    }
};

// Supplies `main()` with an application object, which the display tests need before they can
// create items or render.
QTEST_MAIN(TestLook)
#include "test_look.moc"
