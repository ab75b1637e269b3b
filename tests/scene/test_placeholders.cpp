// The modules that no way of the app reaches: the loading and "myreps" screens and the company
// wheel prototype, each reached here directly.
#include "support/display_app.h"
#include "support/pixels.h"

#include "app/pick_company.h"
#include "widgets/tab_bar.h"

#include "tov/scene_names.h"

#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"

#include <QtTest>

namespace {

// The background each screen must show: white belongs to the loading screen and paleGreen to
// "myreps". They are compared with a tolerance through allNear(), not pixel for pixel.
const QColor white(255, 255, 255);
const QColor paleGreen(204, 255, 204);

// The display objects of a kind that are on the display now.
template <class T> QList<T*> onDisplay(testing::DisplayApp& app) {
    // The scene's items() lists objects at every depth, so a widget nested in a scene's view is
    // found too. The list is a snapshot, and its pointers are good only until the objects are
    // destroyed.
    QList<T*> found;
    for (QGraphicsItem* item : app.display.scene().items())
        if (auto* t = dynamic_cast<T*>(item)) found << t;
    return found;
}

// The children of a kind of a scene's view.
template <class T> QList<T*> childrenOf(platform::Group* view) {
    // Looks at direct children only, unlike onDisplay(), so text that belongs to a nested widget
    // is not counted. The view must not be null.
    QList<T*> found;
    for (QGraphicsItem* item : view->childItems())
        if (auto* t = dynamic_cast<T*>(item)) found << t;
    return found;
}

// Start-up has to arrive at the Search scene before another scene is asked for. False if either
// wait runs out, so callers wrap it in QVERIFY.
bool goTo(testing::DisplayApp& app, const QString& scene) {
    if (!app.driver.waitForScene(tov::scenes::search)) return false;
    app.our().sceneManager->gotoScene(scene);
    return app.driver.waitForScene(scene);
}

} // namespace

// Each test builds its own DisplayApp, so no test depends on the scene or widgets that another
// left behind.
class TestPlaceholders : public QObject {
    Q_OBJECT

private slots:
    // Qt's standard paths then point to its test locations, which keeps the user's own files out
    // of the run. It must come before the first app is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Going through every tab makes neither screen.
    void noTabReachesThem() {
        testing::DisplayApp app;
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // Tabs are numbered from 1, hence the loop up to and including count().
        for (int tab = 1; tab <= app.tabbar().bar()->count(); ++tab) {
            app.driver.tap(app.tabbar().bar()->tabRect(tab).center());
            QVERIFY(app.driver.waitForScene(app.tabbar().bar()->tab(tab).id));
            // Checked after each tab and not once at the end, since a view made for one tab could
            // be gone again by the last.
            for (const QString scene : {tov::scenes::loading, tov::scenes::myreps})
                QVERIFY(!app.our().sceneManager->view(scene));
        }
    }

    void showsItsTextOnItsBackground_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<qreal>("scale");
        // Two scales with two scenes give four rows. %g drops the empty decimals, so the names are
        // "loading@1x", "myreps@1x", "loading@2x" and "myreps@2x".
        for (qreal scale : {1.0, 2.0}) {
            QTest::addRow("loading@%gx", scale)
                << tov::scenes::loading << "Loading..." << white << scale;
            QTest::addRow("myreps@%gx", scale)
                << tov::scenes::myreps << "myreps stuff goes here" << paleGreen << scale;
        }
    }
    void showsItsTextOnItsBackground() {
        QFETCH(QString, scene);
        QFETCH(QString, text);
        QFETCH(QColor, background);
        QFETCH(qreal, scale);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        QVERIFY(goTo(app, scene));
        platform::Group* view = app.our().sceneManager->view(scene);
        const auto texts = childrenOf<platform::TextItem>(view);
        // QCOMPARE leaves the test when the count is wrong, so texts[0] is not read from an empty
        // list.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0]->text(), text);
        QCOMPARE(texts[0]->sceneBoundingRect(), QRectF(10, 140, 300, 200));
        const auto rects = childrenOf<platform::RectItem>(view);
        QCOMPARE(rects.size(), 1);
        // The background reaches far beyond the display, which is 320 points wide.
        QCOMPARE(rects[0]->sceneBoundingRect(), QRectF(0, 0, 1280, 1920));

        // replace() works in place, so it is given a copy and the scene's name stays as fetched. A
        // scale of 2.0 is written as "2", which ends the file name in "@2x.png".
        const QString name = QString("%1@%2x.png").arg(QString(scene).replace('.', '_')).arg(scale);
        const QImage image(app.driver.screenshot(name, scale));
        // Between the top title and the text, and left of the spinner above the tab bar.
        QVERIFY(testing::allNear(image, QRectF(0, 60, 320, 60), scale, background));
        QVERIFY(testing::allNear(image, QRectF(0, 360, 150, 60), scale, background));
        // The text's ink is dark.
        QVERIFY(testing::pixelsNear(image, QRectF(10, 225, 300, 30), scale, Qt::black, 60) > 30);
    }

    void loadingSpinsFromEntryToExit() {
        testing::DisplayApp app;
        QVERIFY(goTo(app, tov::scenes::loading));
        const auto spinners = onDisplay<platform::Spinner>(app);
        QCOMPARE(spinners.size(), 1);
        platform::Spinner* spinner = spinners.first();
        QCOMPARE(spinner->parentItem(), app.our().sceneManager->view(tov::scenes::loading));
        // 320.0 keeps the division in floating point, about 106.67; 320 / 3 would give 106.
        QCOMPARE(spinner->sceneBoundingRect(), QRectF(160, 240, 320.0 / 3, 160));
        QVERIFY(spinner->isSpinning());

        app.our().sceneManager->gotoScene(tov::scenes::myreps);
        QVERIFY(app.driver.waitForScene(tov::scenes::myreps));
        // Searches the display afresh: the spinner pointer from above must not be used once its
        // scene has been left.
        QVERIFY(onDisplay<platform::Spinner>(app).isEmpty());
        QVERIFY(!app.our().sceneManager->view(tov::scenes::loading));
    }

    // The alert comes only without company names; its OK leads to the Search tab. The wheel is
    // made either way, with its placeholder labels.
    void createMakesTheWheel_data() {
        QTest::addColumn<bool>("builtInNames");
        QTest::newRow("built-in names") << true;
        QTest::newRow("no names") << false;
    }
    void createMakesTheWheel() {
        QFETCH(bool, builtInNames);
        testing::DisplayApp app;
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // Starts from the Settings tab, so that the move to Search after "OK" is a real change;
        // from the Search tab the last two checks would pass with no move at all.
        app.driver.tap(app.tabbar().bar()->tabRect(4).center());
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        PickCompany pick = builtInNames ? PickCompany(app.our())
                                        : PickCompany(app.our(), [] { return QStringList(); });
        // The count before Create() is also the zero-based index of the next alert: with one alert
        // already there, the new one has index 1. The answer below relies on this.
        const size_t alertsBefore = app.native.alerts.size(); // start-up's offline alert
        pick.Create();

        QVERIFY(pick.Picker);
        QCOMPARE(pick.Picker->sceneBoundingRect(), QRectF(0, 258, 320, 222));
        QCOMPARE(pick.Picker->columnCount(), 1);
        QCOMPARE(pick.Picker->selectedLabel(1), QString("foo"));
        // Columns are numbered from 1, and each step moves one row on, so the labels must follow
        // in the order "foo", "goo", "moo".
        for (const QString label : {"goo", "moo"}) {
            pick.Picker->setSelectedRow(1, pick.Picker->selectedRow(1) + 1);
            QCOMPARE(pick.Picker->selectedLabel(1), label);
        }

        if (builtInNames) {
            QCOMPARE(app.native.alerts.size(), alertsBefore);
            return;
        }
        QCOMPARE(app.native.alerts.size(), alertsBefore + 1);
        const auto& alert = app.native.alerts.back();
        QCOMPARE(alert.title, QString("Alert"));
        QCOMPARE(alert.text, QString("Company data not found."));
        QCOMPARE(alert.buttons, QStringList{"OK"});
        app.native.answer(int(alertsBefore), 1);
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(app.tabbar().bar()->selectedIndex(), 1);
    }

    void removeTakesTheWheelAway() {
        testing::DisplayApp app;
        PickCompany pick(app.our());
        pick.Create();
        QCOMPARE(onDisplay<platform::PickerWheel>(app).size(), 1);
        // Both effects are checked, since a pointer left to a destroyed wheel would still pass the
        // search of the display.
        pick.Remove();
        QVERIFY(!pick.Picker);
        QVERIFY(onDisplay<platform::PickerWheel>(app).isEmpty());
    }

    void screenshotOfTheWheel() {
        testing::DisplayApp app(testing::testSettings(), {}, 2);
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        PickCompany pick(app.our());
        pick.Create();
        // The wheel's labels are drawn dark on it.
        const QImage shot(app.driver.screenshot("pick_company@2x.png", 2));
        const auto wheels = onDisplay<platform::PickerWheel>(app);
        QCOMPARE(wheels.size(), 1);
        // The wheel's rectangle is in points while the picture has twice as many pixels each way,
        // so the scale is passed along.
        QVERIFY(testing::pixelsNear(shot, wheels[0]->sceneBoundingRect(), 2, Qt::black, 80) > 50);
    }
};

QTEST_MAIN(TestPlaceholders)
#include "test_placeholders.moc"
