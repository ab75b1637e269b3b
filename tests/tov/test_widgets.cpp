// The widgets that several screens share (back button, top title, loading bar, offline marker,
// confirmation dialog) and the builders of buttons, texts and labels, on a started app and
// touched where a user touches.
#include "console_capture.h"
#include "support/display_app.h"
#include "support/pixels.h"

#include "tov/constants.h"
#include "tov/errors.h"
#include "tov/scene_names.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/widgets.h"
#include "widgets/tab_bar.h"

#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"
#include "platform/display/widget_kit.h"

#include "support/requirement.h"
#include "support/scales.h"
#include <QTcpServer>

#include <QtTest>

using testing::requirement;

namespace {

const QColor green1(76, 217, 100);
const QColor gray(142, 142, 147);
const QColor white(255, 255, 255);

// Gives null both for a name that no widget has and for a widget without a parent, so a comparison
// with a real group fails in either case instead of crashing.
QGraphicsItem* parentOf(tov::AppContext& our, const QString& name) {
    const platform::Widget* widget = our.get(name);
    return widget ? widget->parentItem() : nullptr;
}

// Runs one of the three builders by its name.
void build(tov::AppContext& our, const QString& builder, const tov::BuilderOptions& options) {
    if (builder == "addButton")
        our.tovwidgets->addButton(options);
    else if (builder == "addText")
        our.tovwidgets->addText(options);
    else
        our.tovwidgets->addLabel(options);
}

QString current(testing::DisplayApp& app) {
    return app.our().sceneManager->currentScene();
}

} // namespace

// Each test starts an app of its own, touches it through app.driver and lets timers and fades run
// with app.wait(ms). With the default settings the connection probe fails, so such an app begins
// with the OFFLINE marker and one alert already there. Tests that count alerts or look at pixels
// near the top right have to allow for that.
class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    // Qt then points its standard writable locations at test directories, so a run leaves the
    // user's real settings and caches alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- after start-up -------------------------------------------------------------------

    void startUpShowsTheMarkerAndTheAlertOnlyWhenOffline_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void startUpShowsTheMarkerAndTheAlertOnlyWhenOffline() {
        QFETCH(bool, online);
        QTcpServer probe;
        // Being online is simulated by a local server on a port the system picks, which becomes
        // the probe port. It only has to listen: the test never answers a connection.
        if (online) QVERIFY(probe.listen(QHostAddress::LocalHost));
        tov::AppSettings settings = testing::testSettings();
        if (online) settings.probePort = probe.serverPort();
        testing::DisplayApp app(settings);
        auto& our = app.our();
        QCOMPARE(bool(our.get("OFFLINE")), !online);
        QCOMPARE(our.urldata->s.offlineMode, !online);
        QCOMPARE(app.native.alerts.size(), std::size_t(online ? 0 : 1));
        if (!online) {
            QCOMPARE(app.native.alerts[0].title, QString("Alert"));
            QVERIFY(app.native.alerts[0].text.startsWith("Please connect to the internet"));
            QCOMPARE(app.native.alerts[0].buttons, QStringList{"OK"});
        }
        // From here on the expectations are the same online and offline, so a failed probe may
        // alter nothing but the marker, the alert and offlineMode.
        QCOMPARE(our.urldata->s.cacheTime, 1);
        QCOMPARE(our.const_->screen.content.top, std::optional<int>(40));
        QCOMPARE(our.GUIScale, 1);
        QCOMPARE(our.GUI->logLevel(), 1);
        QVERIFY(our.tovmarketing);
        QVERIFY(our.reps.current.isEmpty());
        QVERIFY(!our.backScene);
        QVERIFY(our.currentWidgets.isEmpty());
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
    }

    // The marker and the title in the main group stay over the next screen; a back button
    // and a loading bar that a screen puts in its own view go with it.
    void theMainGroupsChromeOutlivesScreens() {
        testing::DisplayApp app;
        auto& our = app.our();
        // The tab's screen is given an enter function that makes all three widgets. The back
        // button and the bar go into the scene's own view, while the title is given no group and
        // so lands in the main group.
        our.sceneManager->registerScene(
            tov::scenes::getlisted, {.enter = [&](const platform::SceneEvent& e) {
                our.tovwidgets->showBackButton({e.view});
                our.tovwidgets->newLoadingBar({.group = e.view, .animate = true});
                our.tovwidgets->addTopTitle();
            }});
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        app.driver.tap(app.tabbar().bar()->tabRect(2).center());
        QVERIFY(app.driver.waitForScene(tov::scenes::getlisted));
        QVERIFY(our.get("BUT_BACK") && our.get("LOADING_BAR"));

        app.driver.tap(app.tabbar().bar()->tabRect(3).center());
        QVERIFY(app.driver.waitForScene(tov::scenes::social));
        QVERIFY(!our.get("BUT_BACK"));
        QVERIFY(!our.get("LOADING_BAR"));
        QVERIFY(our.get("OFFLINE"));
        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), QString("Tovrana App"));
        // The bar went with its view, but the timer that animates it did not. Only
        // destroyLoadingBar stops it, so a screen that starts an animated bar has to call that
        // even when the bar is already gone.
        QVERIFY(our.tmpTimer);
        our.tovwidgets->destroyLoadingBar();
        QVERIFY(!our.tmpTimer);
    }

    // ---- back button ----------------------------------------------------------------------

    void showBackButtonTwiceLeavesOneInFrontOfTheLastGroup() {
        testing::DisplayApp app;
        auto& our = app.our();
        platform::Group* first = our.display->newGroup(our.main.group);
        platform::Group* second = our.display->newGroup(our.main.group);
        our.tovwidgets->showBackButton({first});
        // The second group already holds a button over the top left corner.
        int coverReleases = 0;
        our.GUI->newSquareButton(
            {.name = "BUT_COVER",
             .parent = second,
             .x = "left",
             .y = "top",
             .onRelease = [&](const platform::WidgetEvent&) { ++coverReleases; }});
        // Showing replaces: the button in the first group is removed and a new one is made in the
        // second. It must also come in front of what that group already holds, here the cover in
        // the same corner.
        our.tovwidgets->showBackButton({second});

        QCOMPARE(parentOf(our, "BUT_BACK"), second);
        QVERIFY(first->childItems().isEmpty());
        QCOMPARE(app.driver.rect("BUT_BACK"), QRectF(0, 0, 40, 40));
        QCOMPARE(our.GUI->get<platform::Button>("BUT_BACK")->icon(), 10);
        // A tap on the corner is the back button's, over the cover.
        our.backScene = tov::scenes::searchResults;
        // The point is the middle of the button's 40 by 40 square, which the cover's corner
        // position shares. Had the cover been in front, its counter would be 1 and the scene
        // unchanged.
        app.driver.tap(QPointF(20, 20));
        QCOMPARE(current(app), QString(tov::scenes::searchResults));
        QCOMPARE(coverReleases, 0);
    }

    void addBackButtonWhileOneExistsChangesNothing() {
        testing::DisplayApp app;
        auto& our = app.our();
        platform::Group* first = our.display->newGroup(our.main.group);
        platform::Group* second = our.display->newGroup(our.main.group);
        our.tovwidgets->addBackButton({first});
        platform::Widget* button = our.get("BUT_BACK");
        // Unlike showBackButton, adding keeps the button that is there, in its old group, and
        // makes nothing in the new one.
        our.tovwidgets->addBackButton({second});
        QCOMPARE(our.get("BUT_BACK"), button);
        QCOMPARE(parentOf(our, "BUT_BACK"), first);
        QVERIFY(second->childItems().isEmpty());
        our.tovwidgets->hideBackButton();
        QVERIFY(!our.get("BUT_BACK"));
        // A second hide finds no button and has to pass quietly, so callers need not check first.
        our.tovwidgets->hideBackButton();
    }

    // The back button goes where `our.backScene` points when the finger lifts, not when it
    // went down. "-" stands for unset.
    void backButtonReadsBackSceneAtRelease_data() {
        QTest::addColumn<QString>("atPress");
        QTest::addColumn<QString>("atRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set after the press")
            << "-" << tov::scenes::searchResults << tov::scenes::searchResults;
        QTest::newRow("unset after the press")
            << tov::scenes::searchResults << "-" << tov::scenes::search;
        // An empty scene name counts as unset, so both lead back to the search screen.
        QTest::newRow("emptied after the press")
            << tov::scenes::searchResults << "" << tov::scenes::search;
    }
    void backButtonReadsBackSceneAtRelease() {
        QFETCH(QString, atPress);
        QFETCH(QString, atRelease);
        QFETCH(QString, expected);
        // Turns the "-" of the rows into an unset optional and keeps the empty text as a set but
        // empty one, since the two are separate cases here.
        auto sceneOrUnset = [](const QString& s) {
            return s == "-" ? std::nullopt : std::optional<QString>(s);
        };
        testing::DisplayApp app;
        auto& our = app.our();
        // The test starts from a third screen, so that going to the search screen as well as to
        // the results is a change that can be seen.
        app.tabbar().gotoTabOrScene({tov::scenes::listCompanies});
        QVERIFY(app.driver.waitForScene(tov::scenes::listCompanies));
        // The picker's own back button, in its view, gives way to one in the main group.
        our.tovwidgets->hideBackButton();
        our.tovwidgets->addBackButton();
        QCOMPARE(parentOf(our, "BUT_BACK"), our.main.group);

        our.backScene = sceneOrUnset(atPress);
        QVERIFY(app.driver.press("BUT_BACK"));
        our.backScene = sceneOrUnset(atRelease);
        // The press alone must not leave the screen; the jump happens on release, with the value
        // set just above.
        QCOMPARE(current(app), QString(tov::scenes::listCompanies));
        QVERIFY(app.driver.release("BUT_BACK"));
        QVERIFY(app.driver.waitForScene(expected));
    }

    // ---- top title ------------------------------------------------------------------------

    void addTopTitleShowsItsCaptionAtTheTopCentre_data() {
        QTest::addColumn<QString>("title"); // empty: none given
        QTest::addColumn<QColor>("color");  // invalid: none given
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("no options") << "" << QColor() << "Tovrana App" << gray;
        QTest::newRow("a title") << "Search Results" << QColor() << "Search Results" << gray;
        QTest::newRow("a title and a colour")
            << "Search Results" << QColor(200, 0, 0) << "Search Results" << QColor(200, 0, 0);
    }
    void addTopTitleShowsItsCaptionAtTheTopCentre() {
        QFETCH(QString, title);
        QFETCH(QColor, color);
        QFETCH(QString, caption);
        QFETCH(QColor, shown);
        testing::DisplayApp app;
        auto& our = app.our();
        tov::TopTitleOptions options;
        // A field is filled in only when the row gives one. Passing an empty title or an invalid
        // colour would test that value instead of the default.
        if (!title.isEmpty()) options.title = title;
        if (color.isValid()) options.color = color;
        // The existing title has to go first, because addTopTitle refuses a name in use and would
        // leave the old caption standing.
        our.tovwidgets->hideTopTitle(); // the search screen's own
        our.tovwidgets->addTopTitle(options);

        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), caption);
        QCOMPARE(parentOf(our, "TEXT_TOP_TITLE"), our.main.group);
        // The title takes 90 % of the 320 wide screen: 288, with (320 - 288) / 2 = 16 left on
        // either side.
        QCOMPARE(app.driver.rect("TEXT_TOP_TITLE"), QRectF(16, 0, 288, 40));
        // The caption's strokes are drawn in its colour (the marker sits at the right).
        const QImage image = app.display.render(2);
        // The image is rendered at scale 2, which is passed along so that the rectangle can stay
        // in screen units. It ends at 16 + 250 = 266, short of the marker that begins at 280.
        QVERIFY(testing::pixelsNear(image, QRectF(16, 0, 250, 40), 2, shown) > 30);
        QCOMPARE(testing::pixelsNear(image, QRectF(16, 0, 250, 40), 2, green1), 0);
    }

    void aSecondTitleKeepsTheFirstAndShowTopTitleAlwaysShowsTheAppName() {
        testing::DisplayApp app;
        auto& our = app.our();
        our.tovwidgets->hideTopTitle(); // the search screen's own
        our.tovwidgets->addTopTitle({.title = "First"});
        // The expected warning has to be announced before the call that causes it. Qt Test also
        // fails the test if it never arrives, so this line checks the refusal too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TEXT_TOP_TITLE is in use"));
        our.tovwidgets->addTopTitle({.title = "Second"});
        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), QString("First"));

        our.tovwidgets->hideTopTitle();
        QVERIFY(!our.get("TEXT_TOP_TITLE"));
        platform::Group* elsewhere = our.display->newGroup(our.main.group);
        our.tovwidgets->addTopTitle(
            {.group = elsewhere, .title = "Elsewhere", .color = QColor(200, 0, 0)});
        // Unlike addTopTitle, this replaces a title that is already there. The group, text and
        // colour of the old one are dropped for the main group, the app name and gray.
        our.tovwidgets->showTopTitle();
        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), QString("Tovrana App"));
        QCOMPARE(parentOf(our, "TEXT_TOP_TITLE"), our.main.group);
        QVERIFY(elsewhere->childItems().isEmpty());
        const QImage image = app.display.render(2);
        QVERIFY(testing::pixelsNear(image, QRectF(16, 0, 250, 40), 2, gray) > 30);
    }

    // ---- loading bar ----------------------------------------------------------------------

    void newLoadingBarShowsItsCaptionAndNeverANumber_data() {
        QTest::addColumn<QString>("caption"); // empty: the default
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<QRectF>("rect");
        // The bar is 90 % of 320 wide and centred: left (320 - 288) / 2 = 16, top (480 - 40) / 2 =
        // 220. At scale 1.5 the height becomes 60, so the top moves to (480 - 60) / 2 = 210 while
        // the width stays 288.
        QTest::newRow("defaults") << "" << 1.0 << "Loading..." << QRectF(16, 220, 288, 40);
        // Drawn larger, still 90 % of the parent's width, still centred.
        QTest::newRow("scale 1.5") << "" << 1.5 << "Loading..." << QRectF(16, 210, 288, 60);
        QTest::newRow("a caption")
            << "Finding reps" << 1.0 << "Finding reps" << QRectF(16, 220, 288, 40);
    }
    void newLoadingBarShowsItsCaptionAndNeverANumber() {
        QFETCH(QString, caption);
        QFETCH(qreal, scale);
        QFETCH(QString, shownCaption);
        QFETCH(QRectF, rect);
        testing::DisplayApp app;
        auto& our = app.our();
        // A black backdrop, so that white can only come from the caption.
        our.display->newRect(our.main.group, platform::Display::contentRect(), QColor(Qt::black));
        tov::LoadingBarOptions options;
        if (!caption.isEmpty()) options.caption = caption;
        options.scale = scale;
        our.tovwidgets->newLoadingBar(options);

        auto* bar = our.GUI->get<platform::ProgressBar>("LOADING_BAR");
        QVERIFY(bar);
        QCOMPARE(parentOf(our, "LOADING_BAR"), our.main.group);
        QCOMPARE(bar->sceneRect(), rect);
        QCOMPARE(bar->value(), 0.0);
        QVERIFY(testing::pixelsNear(app.display.render(2), rect, 2, white, 10) > 30);
        // Without animate no timer is started, and the second of waiting below confirms that
        // nothing else moves the bar.
        QVERIFY(!our.tmpTimer);
        app.wait(1000);
        QCOMPARE(bar->value(), 0.0);
        // The value is set by hand at both ends and in the middle, since the caption has to stay
        // the given text and not turn into a percentage.
        for (qreal value : {0.0, 0.5, 1.0}) {
            bar->setValue(value);
            QCOMPARE(app.driver.caption("LOADING_BAR"), shownCaption);
        }
    }

    void anAnimatedBarSweepsEvery41Ticks() {
        testing::DisplayApp app;
        auto& our = app.our();
        our.tovwidgets->newLoadingBar({.animate = true});
        auto* bar = our.GUI->get<platform::ProgressBar>("LOADING_BAR");
        QVERIFY(bar && our.tmpTimer);
        // A step comes every 75 ms, so at 74 ms the bar is still at its start.
        app.wait(74);
        QCOMPARE(bar->value(), 0.0);
        app.wait(1);
        QCOMPARE(bar->value(), 0.025);
        // One step is 1 / 40 = 0.025. With the one already made, 39 more make 40 steps, and 40 *
        // 0.025 = 1.0.
        app.wait(39 * 75);
        QCOMPARE(bar->value(), 1.0);
        // The 41st tick sets the bar back to the start. The tolerance of QCOMPARE is relative, so
        // against 0.0 the value has to be exactly zero and not a rounding remainder.
        app.wait(75);
        QCOMPARE(bar->value(), 0.0);
        app.wait(75);
        QCOMPARE(bar->value(), 0.025);

        our.tovwidgets->destroyLoadingBar();
        QVERIFY(!our.tmpTimer);
        QVERIFY(!our.get("LOADING_BAR"));
        // With the bar and the timer both gone, a second call has nothing to do and must not fail.
        our.tovwidgets->destroyLoadingBar();
    }

    void aBarGoesWithItsWindowAndDestroyLoadingBarStillStopsItsTimer() {
        testing::DisplayApp app;
        auto& our = app.our();
        our.GUI->newWindow({.name = "WIN_WAIT", .parent = our.main.group, .titleBar = false});
        // The group may also be given as the name of a window; the bar then becomes a child of
        // that window and is destroyed along with it.
        our.tovwidgets->newLoadingBar({.group = QString("WIN_WAIT"), .animate = true});
        QCOMPARE(parentOf(our, "LOADING_BAR"), our.get("WIN_WAIT"));
        app.wait(3 * 75);
        our.GUI->destroy("WIN_WAIT");
        QVERIFY(!our.get("LOADING_BAR"));
        app.wait(75); // a tick without a bar does nothing
        // The timer has outlived both the bar and the window, so it is still up to
        // destroyLoadingBar to end it.
        QVERIFY(our.tmpTimer);

        our.tovwidgets->destroyLoadingBar();
        QVERIFY(!our.tmpTimer);
        our.tovwidgets->newLoadingBar({.animate = true});
        auto* bar = our.GUI->get<platform::ProgressBar>("LOADING_BAR");
        QVERIFY(bar);
        app.wait(75);
        // Two ticks give 0.025 and then 0.05, the pace of a single timer. If the old one were
        // still running it would move the new bar as well, and the values would come out too high.
        QCOMPARE(bar->value(), 0.025);
        app.wait(75);
        QCOMPARE(bar->value(), 0.05);
    }

    // ---- offline marker -------------------------------------------------------------------

    void theOfflineMarkerIsOneIconAtTheTopRight() {
        testing::DisplayApp app; // the probe fails
        auto& our = app.our();
        auto* marker = our.GUI->get<platform::Button>("OFFLINE");
        QVERIFY(marker);
        QCOMPARE(parentOf(our, "OFFLINE"), our.main.group);
        QCOMPARE(marker->kind(), platform::Widget::Kind::SquareButton);
        QCOMPARE(marker->icon(), 9);
        // The square reaches 5 units above the top edge of the screen, which is why the pictures
        // below are cut to the visible part.
        QCOMPARE(marker->sceneRect(), QRectF(280, -5, 40, 40));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OFFLINE is in use"));
        our.tovwidgets->createOfflineLabel();
        QCOMPARE(our.get("OFFLINE"), marker);
        // The refused second marker must not leave its name behind a second time.
        QCOMPARE(our.GUI->names().count("OFFLINE"), 1);

        // Only the icon is drawn: without its caption the marker looks the same.
        const QRectF shown = marker->sceneRect() & platform::Display::contentRect();
        const QImage withCaption = testing::crop(app.display.render(2), shown, 2);
        // Guards the comparison that follows: if the crop were plain white, two empty pictures
        // would match and prove nothing about the caption.
        QVERIFY(testing::pixelsNear(withCaption, QRectF(QPointF(), shown.size()), 2, white) <
                withCaption.width() * withCaption.height());
        marker->setCaption(QString());
        // The marker carries a caption that is not drawn, so emptying it may not alter a single
        // pixel.
        QCOMPARE(testing::crop(app.display.render(2), shown, 2), withCaption);

        our.tovwidgets->deleteOfflineLabel();
        QVERIFY(!our.get("OFFLINE"));
        our.tovwidgets->deleteOfflineLabel();
    }

    void tappingTheMarkerTestsTheConnectionAgain() {
        // A port that refuses at start-up and answers once the server listens.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        // Closing the server frees the port, so the probe at start-up is refused there. The number
        // is kept to listen on the same port again later.
        probe.close();
        tov::AppSettings settings = testing::testSettings();
        settings.probePort = port;
        testing::DisplayApp app(settings);
        auto& our = app.our();
        QVERIFY(our.get("OFFLINE"));
        QCOMPARE(app.native.alerts.size(), std::size_t(1));
        // The title made later lies over the marker and lets its touches through.
        our.tovwidgets->addTopTitle();

        // Still offline: the marker stays and the alert comes again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OFFLINE is in use"));
        QVERIFY(app.driver.tap("OFFLINE"));
        QVERIFY(our.get("OFFLINE"));
        QCOMPARE(app.native.alerts.size(), std::size_t(2));
        QCOMPARE(app.native.alerts[1].title, QString("Alert"));
        QCOMPARE(app.native.alerts[1].buttons, QStringList{"OK"});

        // Online: the marker goes, no alert, and offline mode stays on.
        QVERIFY(probe.listen(QHostAddress::LocalHost, port));
        QVERIFY(app.driver.tap("OFFLINE"));
        QVERIFY(!our.get("OFFLINE"));
        QCOMPARE(app.native.alerts.size(), std::size_t(2));
        // A successful retry takes away the marker but does not switch offlineMode back, so code
        // that reads the flag still sees the state from start-up.
        QVERIFY(our.urldata->s.offlineMode);
    }

    // ---- confirmation dialog --------------------------------------------------------------

    void aDialogWithoutANameIsTempConfirmAndClosesAfterItsHandler() {
        testing::DisplayApp app;
        auto& our = app.our();
        QList<platform::WidgetEvent> answers;
        bool openInHandler = false;
        tov::ConfirmationDialogOptions options{.caption = "Leave the app?",
                                               .onRelease = [&](const platform::WidgetEvent& e) {
                                                   answers << e;
                                                   // Looks the dialog up while the handler runs.
                                                   // Together with the check at the end this fixes the
                                                   // order: the handler is called first and the dialog
                                                   // is closed afterwards, so a handler may still use
                                                   // it.
                                                   openInHandler = our.get("TEMP_CONFIRM");
                                               }};
        our.tovwidgets->addConfirmationDialog(options);
        // The options themselves carry the name in use, so a caller that gave none can find its
        // dialog through them.
        QCOMPARE(options.name, QString("TEMP_CONFIRM"));
        auto* dialog = our.GUI->get<platform::Dialog>("TEMP_CONFIRM");
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Please Confirm"));
        QCOMPARE(dialog->lines(), QStringList{"Leave the app?"});
        // The dialog is 80 % of the screen's width: 0.8 * 320 = 256.
        QCOMPARE(dialog->sceneRect().width(), 256.0);
        QCOMPARE(dialog->buttonCount(), 2);
        QCOMPARE(dialog->button(1)->caption(), QString("Yes"));
        QCOMPARE(dialog->button(1)->icon(), 15);
        QCOMPARE(dialog->button(2)->caption(), QString("No"));
        QCOMPARE(dialog->button(2)->icon(), 16);
        // It fades in over 300 ms.
        app.wait(150);
        // Halfway through the fade the opacity has to lie strictly between its ends; an exact
        // value would tie the test to the shape of the curve.
        QVERIFY(dialog->opacity() > 0 && dialog->opacity() < 1);
        app.wait(150);
        QCOMPARE(dialog->opacity(), 1.0);

        // Buttons are numbered from 1 in the order checked above, so 2 is the No button. The event
        // passes on the same number.
        QVERIFY(app.driver.answerDialog("TEMP_CONFIRM", 2));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].button, 2);
        QCOMPARE(answers[0].name, QString("TEMP_CONFIRM"));
        QVERIFY(openInHandler);
        QVERIFY(!our.get("TEMP_CONFIRM"));
    }

    void aDialogUnderANameInUseIsNotOpened() {
        testing::DisplayApp app;
        auto& our = app.our();
        QList<int> answers;
        auto record = [&](const platform::WidgetEvent& e) { answers << e.button; };
        our.tovwidgets->addConfirmationDialog(
            {.caption = "First?", .name = "ASK", .onRelease = record});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ASK is in use"));
        our.tovwidgets->addConfirmationDialog(
            {.caption = "Second?", .name = "ASK", .onRelease = record});
        // The dialog that was open first stays, with its own text and handler. The caller of the
        // second gets no answer of its own, since the one tap below is recorded only once.
        QCOMPARE(our.GUI->get<platform::Dialog>("ASK")->lines(), QStringList{"First?"});

        QVERIFY(app.driver.answerDialog("ASK", 1));
        QCOMPARE(answers, QList<int>{1});
        QVERIFY(!our.get("ASK"));
        // Nothing of the refused dialog is left to swallow touches.
        app.driver.tap(app.tabbar().bar()->tabRect(2).center());
        QVERIFY(app.driver.waitForScene(tov::scenes::getlisted));
    }

    void twoDialogsStandAtOnceTheLaterAbove() {
        testing::DisplayApp app;
        auto& our = app.our();
        QStringList answered;
        auto record = [&](const platform::WidgetEvent& e) {
            answered << e.name + ":" + QString::number(e.button);
        };
        our.tovwidgets->addConfirmationDialog(
            {.caption = "Open the page?", .name = "ASK_1", .onRelease = record});
        our.tovwidgets->addConfirmationDialog(
            {.caption = "Open the page?", .name = "ASK_2", .onRelease = record});
        // Long enough for both dialogs to finish their 300 ms fade before they are touched.
        app.wait(750);
        const QRectF firstYes = our.GUI->get<platform::Dialog>("ASK_1")->buttonRect(1);
        const QRectF firstNo = our.GUI->get<platform::Dialog>("ASK_1")->buttonRect(2);
        // Both dialogs have the same caption, so their buttons lie at the same place and one point
        // hits both. Only the order of stacking decides which dialog answers.
        QCOMPARE(our.GUI->get<platform::Dialog>("ASK_2")->buttonRect(1), firstYes);

        app.driver.tap(firstYes.center());
        QCOMPARE(answered, QStringList{"ASK_2:1"});
        // Answering the upper dialog closes that one alone. The lower one is then reachable, and
        // the next tap goes to it.
        QVERIFY(our.get("ASK_1") && !our.get("ASK_2"));
        app.driver.tap(firstNo.center());
        QCOMPARE(answered, (QStringList{"ASK_2:1", "ASK_1:2"}));
        QVERIFY(!our.get("ASK_1"));
    }

    void aDialogSurvivesASceneChangeAndStaysModal() {
        testing::DisplayApp app;
        auto& our = app.our();
        QList<int> answers;
        our.tovwidgets->addConfirmationDialog(
            {.caption = "Stay?",
             .onRelease = [&](const platform::WidgetEvent& e) { answers << e.button; }});
        // The scene is changed by a call and not by a tap, because the open dialog holds back
        // touches on the tab bar.
        app.tabbar().gotoTabOrScene({tov::scenes::settings});
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        app.wait(1000);
        QVERIFY(our.get("TEMP_CONFIRM"));
        // This tap would lead to the getlisted screen if it got through; staying on settings shows
        // that the dialog still blocks after the change of scene.
        app.driver.tap(app.tabbar().bar()->tabRect(2).center());
        QCOMPARE(current(app), QString(tov::scenes::settings));
        QVERIFY(app.driver.answerDialog("TEMP_CONFIRM", 1));
        QCOMPARE(answers, QList<int>{1});
        QVERIFY(!our.get("TEMP_CONFIRM"));
    }

    void defaultHandlersWriteTheirDebugLines() {
        testing::DisplayApp app;
        auto& our = app.our();
        our.utils_debug_level = 1;
        our.tovwidgets->addButton({.name = "BUT_PLAIN", .group = our.main.group, .caption = "Go"});
        our.tovwidgets->addConfirmationDialog({.caption = "Sure?"});
        // The capture starts only after both widgets are made, so lines written while building
        // them cannot be counted.
        ConsoleCapture console;
        // The dialog has to be answered first: while it is open it is modal and would swallow the
        // tap on the button.
        QVERIFY(app.driver.answerDialog("TEMP_CONFIRM", 1));
        QVERIFY(app.driver.tap("BUT_PLAIN"));
        QCOMPARE(console.lines.filter("Button TEMP_CONFIRM was pressed").size(), 1);
        QCOMPARE(console.lines.filter("button BUT_PLAIN released").size(), 1);
    }

    // The shared widgets together, for a look at scale 1 and 2.
    void screenshotsOfTheChrome_data() { testing::addScaleRows(); }
    void screenshotsOfTheChrome() {
        QFETCH(qreal, scale);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        auto& our = app.our();
        our.tovwidgets->showTopTitle();
        our.tovwidgets->showBackButton();
        our.tovwidgets->newLoadingBar({.y = 120, .animate = true});
        our.tovwidgets->addText({.name = "TEXT_NOTE",
                                 .group = our.main.group,
                                 .caption = "Reps near you, by company, state and city.",
                                 .y = 180});
        our.tovwidgets->addButton(
            {.name = "BUT_GO", .group = our.main.group, .caption = "Search", .y = 300});
        // Twenty steps of 0.025 bring the animated bar to the middle, so the picture shows it half
        // filled.
        app.wait(20 * 75);
        const QImage chrome(app.driver.screenshot(QString("chrome@%1x.png").arg(scale), scale));
        QCOMPARE(chrome.size(), QSize(qRound(320 * scale), qRound(480 * scale)));
        // Texts in green1, the button's caption white on it.
        const QColor green1(76, 217, 100);
        for (const char* name : {"TEXT_TOP_TITLE", "TEXT_NOTE"})
            QVERIFY2(testing::pixelsNear(chrome, app.driver.rect(name), scale, green1, 40) > 20,
                     name);
        QVERIFY(testing::pixelsNear(chrome, app.driver.rect("BUT_GO"), scale, Qt::white, 20) > 20);

        // Kept in a variable, because its name is needed further down to find the panel and no
        // name is given here.
        tov::ConfirmationDialogOptions confirm{
            .caption = "Would you like to leave the app and open this page in your browser?"};
        our.tovwidgets->addConfirmationDialog(confirm);
        app.wait(1000);
        // The veil darkens the screen; the panel is white with its message in green1.
        const QImage dialog(app.driver.screenshot(QString("confirm@%1x.png").arg(scale), scale));
        const QRectF panel = app.driver.rect(confirm.name);
        // The point near the bottom left corner lies outside the panel. It is compared with the
        // picture taken before the dialog opened, so no fixed shade of the veil is assumed.
        QVERIFY(dialog.pixelColor((QPointF(5, 470) * scale).toPoint()).lightness() <
                chrome.pixelColor((QPointF(5, 470) * scale).toPoint()).lightness());
        // A strip 20 high, 4 in from the panel's edges and so clear of its border. Each pixel of
        // it has to be white, so nothing may be drawn there.
        QVERIFY(testing::allNear(dialog,
                                 QRectF(panel.left() + 4, panel.top() + 4, panel.width() - 8, 20),
                                 scale, Qt::white, 2));
        QVERIFY(testing::pixelsNear(dialog, panel, scale, green1, 40) > 50);
    }

    // ---- builders -------------------------------------------------------------------------

    void aButtonCaptionIsWhiteWhateverItsColour_data() {
        QTest::addColumn<QColor>("color"); // invalid: none given
        QTest::addColumn<QColor>("body");
        QTest::newRow("a colour") << QColor(0, 0, 255) << QColor(0, 0, 255);
        QTest::newRow("no colour") << QColor() << green1;
    }
    void aButtonCaptionIsWhiteWhateverItsColour() {
        QFETCH(QColor, color);
        QFETCH(QColor, body);
        testing::DisplayApp app;
        auto& our = app.our();
        // A black backdrop, so that white can only come from the caption.
        our.display->newRect(our.main.group, platform::Display::contentRect(), QColor(Qt::black));
        tov::BuilderOptions options{
            .name = "BUT_COLOUR", .group = our.main.group, .caption = "Tap here", .y = 200};
        if (color.isValid()) options.color = color;
        our.tovwidgets->addButton(options);
        const QRectF rect = app.driver.rect("BUT_COLOUR");
        QCOMPARE(rect.height(), 40.0);
        const QImage image = app.display.render(2);
        // Most of the area is the body, so the threshold is far higher than the one for the thin
        // strokes of the caption.
        QVERIFY(testing::pixelsNear(image, rect, 2, body) > 500);
        QVERIFY(testing::pixelsNear(image, rect, 2, white, 10) > 50);
        // The builder also lists the name in currentWidgets, which was empty after start-up.
        QCOMPARE(our.currentWidgets, QStringList{"BUT_COLOUR"});
    }

    void aButtonMadeWithoutLayoutStaysOutOfItsWindowsLayout() {
        testing::DisplayApp app;
        auto& our = app.our();
        our.GUI->newWindow({.name = "WIN_FORM",
                            .parent = our.main.group,
                            .x = 0,
                            .y = 0,
                            .width = 320,
                            .height = 400,
                            .titleBar = false,
                            .margin = 10,
                            .spacing = 4});
        const QString window = "WIN_FORM";
        our.tovwidgets->addButton({.name = "BUT_A", .group = window, .caption = "A", .x = "auto"});
        // With layout off, x and y are measured from the inside of the window's margin, giving 10
        // + 100 = 110 and 10 + 300 = 310. The button is still a child of the window.
        our.tovwidgets->addButton({.name = "BUT_APART",
                                   .group = window,
                                   .caption = "Apart",
                                   .x = 100,
                                   .y = 300,
                                   .layout = false});
        our.tovwidgets->addButton({.name = "BUT_C", .group = window, .caption = "C", .x = "auto"});

        const QRectF a = app.driver.rect("BUT_A"), c = app.driver.rect("BUT_C");
        QCOMPARE(a.topLeft(), QPointF(10, 10));
        QCOMPARE(c.top(), a.top());
        // C follows A at the window's spacing of 4, as if the button made between them did not
        // exist. For a QRectF, right() is the true edge, left plus width, so no correction by one
        // is needed.
        QCOMPARE(c.left(), a.right() + 4);
        QCOMPARE(app.driver.rect("BUT_APART").topLeft(), QPointF(110, 310));
        QCOMPARE(parentOf(our, "BUT_APART"), our.get("WIN_FORM"));
    }

    void aNameInUseMakesNothingYetIsListedAgain_data() {
        QTest::addColumn<QString>("builder");
        QTest::newRow("addButton") << "addButton";
        QTest::newRow("addText") << "addText";
        QTest::newRow("addLabel") << "addLabel";
    }
    void aNameInUseMakesNothingYetIsListedAgain() {
        QFETCH(QString, builder);
        testing::DisplayApp app;
        auto& our = app.our();
        build(our, builder, {.name = "TWICE", .group = our.main.group, .caption = "first"});
        platform::Widget* made = our.get("TWICE");
        QVERIFY(made);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TWICE is in use"));
        build(our, builder, {.name = "TWICE", .group = our.main.group, .caption = "second"});
        // The same pointer shows that the first widget was kept and not replaced by one that looks
        // alike.
        QCOMPARE(our.get("TWICE"), made);
        QCOMPARE(made->caption(), QString("first"));
        // The name is added to the list even when no widget was made. Code that walks
        // currentWidgets therefore has to cope with duplicates, for instance a name whose widget
        // it has already removed.
        QCOMPARE(our.currentWidgets, (QStringList{"TWICE", "TWICE"}));
    }

    void requiredOptionsStopWithTheirMessages_data() {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        for (const char* builder : {"addButton", "addText", "addLabel"}) {
            QTest::addRow("%s without a name", builder) << builder << "name"
                                                        << "need a widget name";
            QTest::addRow("%s without a group", builder) << builder << "group"
                                                         << "need a display group";
            QTest::addRow("%s with a null group", builder) << builder << "null group"
                                                           << "need a display group";
            QTest::addRow("%s with an empty window name", builder) << builder << "window name"
                                                                   << "need a display group";
            QTest::addRow("%s without a caption", builder) << builder << "caption"
                                                           << "need a caption";
            // With everything missing, the message about the name is expected, so the name is
            // checked before the group and the caption.
            QTest::addRow("%s without anything", builder) << builder << "all"
                                                          << "need a widget name";
        }
        QTest::newRow("addConfirmationDialog without a caption") << "addConfirmationDialog"
                                                                 << "caption"
                                                                 << "Need a caption";
    }
    void requiredOptionsStopWithTheirMessages() {
        QFETCH(QString, builder);
        QFETCH(QString, missing);
        QFETCH(QString, message);
        testing::DisplayApp app;
        auto& our = app.our();
        // The dialog has its own options type and only one required field, so it is handled apart
        // from the three builders.
        if (builder == "addConfirmationDialog") {
            QCOMPARE(requirement([&] { our.tovwidgets->addConfirmationDialog({}); }), message);
            QVERIFY(!our.get("TEMP_CONFIRM"));
            return;
        }
        // Starts from a complete set of options and takes away what the row names, so that the
        // message can only come from the missing part.
        tov::BuilderOptions options{.name = "MADE", .group = our.main.group, .caption = "c"};
        if (missing == "name" || missing == "all") options.name.clear();
        if (missing == "group" || missing == "all") options.group = std::monostate();
        // The cast makes the variant hold a group pointer that is null. That is a different case
        // from holding nothing at all, as in the line above, yet both have to give the same
        // message.
        if (missing == "null group") options.group = static_cast<platform::Group*>(nullptr);
        if (missing == "window name") options.group = QString();
        if (missing == "caption" || missing == "all") options.caption.reset();
        QCOMPARE(requirement([&] { build(our, builder, options); }), message);
        QVERIFY(!our.get("MADE"));
        // A refused call leaves no trace in the list, unlike a name in use, which is listed again.
        QVERIFY(our.currentWidgets.isEmpty());
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
