// The free-listing screen, reached through its tab on a started app.
#include "screen_steps.h"

#include "support/scales.h"

#include "tov/app_context.h"
#include "tov/console_capture.h"
#include "tov/scene_names.h"

#include "platform/display/button.h"
#include "platform/display/scene_manager.h"

#include <QtTest>

namespace {

// The link rows below compare whole strings that start with these bases, so the settings a default
// DisplayApp starts with have to carry the same addresses.
const QString site = "http://127.0.0.1:9";
const QString blog = "http://127.0.0.1:9/blog";

// The window's widgets from top to bottom.
const QStringList widgetsInOrder{"GETLISTED_TEXT1", "GETLISTED_TEXT2", "GETLISTED_FREEBUTTON",
                                 "GETLISTED_TEXT3", "BUTTON_GETLISTED_LEARNMORE"};

} // namespace

// The tests share no app: each starts its own and comes in through tab 2, so the widget list, the
// opened links and the web views start afresh every time.
class TestGetListed : public QObject {
    Q_OBJECT

private slots:
    // Test mode turns the standard paths to separate test locations, so a run does not touch the
    // settings and files of the user's own account.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void enteringShowsTheWindowAndItsFiveWidgetsOneBelowTheOther() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 2));
        QCOMPARE(app.driver.rect("WINDOW_GETLISTED"), QRectF(0, 0, 320, 423));
        const QStringList captions{"Want to Grow Your Direct Sales Business?",
                                   "Claim your FREE Basic Listing on Tovrana!", "FREE LISTING",
                                   "Want to be found by even more people?  Get a Featured Listing.",
                                   "Learn More"};
        // Bottom edge of the widget before. Each top must lie at or below it, so an overlap or a
        // swapped pair fails, while widgets that just touch pass.
        qreal below = 0;
        for (int i = 0; i < widgetsInOrder.size(); ++i) {
            const QString& name = widgetsInOrder[i];
            QCOMPARE(app.driver.caption(name), captions[i]);
            platform::Widget* w = app.our().get(name);
            QCOMPARE(w->window(), app.our().GUI->get<platform::Window>("WINDOW_GETLISTED"));
            const QRectF r = app.driver.rect(name);
            QVERIFY2(r.top() >= below, qPrintable(name));
            // 160 is the middle of the 320 wide window; less than one unit of rounding is allowed.
            QVERIFY2(qAbs(r.center().x() - 160) < 1, qPrintable(name));
            below = r.bottom();
        }
        // After the loop this is the bottom of the last widget, so the whole column fits the
        // window's height of 423.
        QVERIFY(below <= 423);
        const QRectF free = app.driver.rect("GETLISTED_FREEBUTTON");
        QCOMPARE(free.size(), QSizeF(304, 70));
        QVERIFY(free.top() - app.driver.rect("GETLISTED_TEXT2").bottom() >= 20);
        QCOMPARE(app.our().get("GETLISTED_FREEBUTTON")->kind(),
                 platform::Widget::Kind::ShapeButton);
        QCOMPARE(app.our().get("BUTTON_GETLISTED_LEARNMORE")->kind(),
                 platform::Widget::Kind::Button);
        // The shape button is made by the kit directly and goes with the window.
        QVERIFY(!app.our().currentWidgets.contains("GETLISTED_FREEBUTTON"));
        // The window is listed ahead of the widgets it holds.
        QCOMPARE(app.our().currentWidgets.first(), QString("WINDOW_GETLISTED"));
    }

    void creatingTheScreenLaysABackdropOfFourTimesTheContentArea() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 2));
        const platform::Group* view = app.our().sceneManager->view(tov::scenes::getlisted);
        QVERIFY(view);
        // Qt gives child items in stacking order, so the first one lies beneath all the others, as
        // a backdrop must.
        const QList<QGraphicsItem*> items = view->childItems();
        QVERIFY(!items.isEmpty());
        // Four times 320 by 480 along each side: 4 * 320 = 1280 and 4 * 480 = 1920.
        QCOMPARE(items.first()->boundingRect(), QRectF(0, 0, 1280, 1920));
    }

    void buttonsOpenTheSiteLinks_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("url");
        QTest::newRow("FREE LISTING")
            << "GETLISTED_FREEBUTTON" << site + "/addlisting?ref=TovranaApp&contentonly=1&app=tov";
        QTest::newRow("Learn More")
            << "BUTTON_GETLISTED_LEARNMORE" << blog + "/?ref=TovranaApp&contentonly=1&app=tov";
    }
    void buttonsOpenTheSiteLinks() {
        QFETCH(QString, button);
        QFETCH(QString, url);
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 2));
        QVERIFY(app.driver.tap(button));
        // The whole list is compared, so a tap that opened the link twice, or a second link
        // besides, would fail too.
        QCOMPARE(app.native.openedUrls, QStringList{url});
        // No confirmation dialog: the browser opens at once.
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
        QCOMPARE(app.our().sceneManager->currentScene(), QString(tov::scenes::getlisted));
    }

    void theTextsTakeNoTouches() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 2));
        for (const QString name : {"GETLISTED_TEXT1", "GETLISTED_TEXT2", "GETLISTED_TEXT3"})
            QVERIFY(app.driver.tap(name));
        QVERIFY(app.native.openedUrls.isEmpty());
    }

    // Names other screens' builders left in the list go too; their widgets are long gone.
    void leavingDestroysEveryListedWidgetAndEmptiesTheList() {
        testing::DisplayApp app;
        // The names go in before the screen is entered, one of them twice: leaving has to cope
        // with a name that has no widget and with a duplicate, and still empty the list.
        app.our().currentWidgets << "CITY_TEXT"
                                 << "BUTTON_CHOOSE_LOCATION"
                                 << "CITY_TEXT";
        QVERIFY(testing::openTab(app, 2));
        // Stands for a web view that is open on the screen. Leaving must both clear the app's
        // pointer and remove the native view, and the two are checked apart below.
        app.our().webViewObj = app.native.createWebView({0, 52, 320, 433}, site, {});
        QVERIFY(testing::openTab(app, 3));
        for (const QString& name : widgetsInOrder + QStringList{"WINDOW_GETLISTED"})
            QVERIFY2(!app.our().get(name), qPrintable(name));
        QVERIFY(app.our().currentWidgets.isEmpty());
        QVERIFY(!app.our().webViewObj);
        QVERIFY(app.native.webViews.front()->removed);
    }

    void enteringAgainBuildsTheSameWidgetsWithoutAClash() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 2));
        // The names in their order after the first entry. The second entry must give the same
        // list, so nothing is left over, doubled or missing.
        const QStringList listed = app.our().currentWidgets;
        QVERIFY(testing::openTab(app, 4));
        // Capturing starts only once the screen has been left, so start-up and the first entry add
        // no lines to the search for "in use".
        ConsoleCapture console;
        QVERIFY(testing::openTab(app, 2));
        QCOMPARE(app.our().currentWidgets, listed);
        for (const QString& name : widgetsInOrder)
            QVERIFY2(app.our().get(name), qPrintable(name));
        QCOMPARE(console.lines.filter("in use").size(), 0);
    }

    void screenshots_data() { testing::addScaleRows(); }
    void screenshots() {
        QFETCH(qreal, scale);
        const QImage shot =
            testing::screenshotOfTab(testing::testSettings(), 2, "getlisted", scale);
        // The FREE LISTING button: green1 filled, its caption white.
        const QRectF button = QRectF(8, 144, 304, 70);
        // A strip at the button's left end, x 10 to 18 and y 150 to 208. It lies within the button
        // (8 to 312, 144 to 214) and keeps off its edges, so only the fill is compared.
        QVERIFY(testing::allNear(shot, QRectF(10, 150, 8, 58), scale, QColor(76, 217, 100), 6));
        QVERIFY(testing::pixelsNear(shot, button, scale, Qt::white, 20) > 200);
    }
};

QTEST_MAIN(TestGetListed)
#include "test_getlisted.moc"
