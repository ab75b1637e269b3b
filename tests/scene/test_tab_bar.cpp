// The tab bar and back navigation on a started app. Most cases put stand-ins (`Screens`) in
// place of the screens, which log their entries and exits and set `our.backScene` as the
// results and the profile do, so that the navigation is seen apart from what screens build.
#include "support/display_app.h"
#include "support/pixels.h"
#include "tov/console_capture.h"
#include "tov/scene_names.h"

#include "tov/errors.h"
#include "widgets/tab_bar.h"

#include "platform/display/button.h"
#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"
#include "platform/display/widget_kit.h"

#include "support/requirement.h"
#include "support/scales.h"

#include <QtTest>

using testing::requirement;

namespace {

// unmarkedLabels accepts no pixel near the other color, so these two have to stay clearly apart.
const QColor green1(76, 217, 100);
const QColor gray(142, 142, 147);

// Stand-ins for the screens: each logs its entries and exits. The results screen and the
// profile set and clear `our.backScene` as theirs do (the profile once it is built, which
// here is on entry unless `profileBuilt` is false).
struct Screens {
    explicit Screens(testing::DisplayApp& app) {
        tov::AppContext& our = app.our();
        for (const QString name : {tov::scenes::search, tov::scenes::getlisted, tov::scenes::social,
                                   tov::scenes::settings, tov::scenes::searchResults,
                                   tov::scenes::userProfile, tov::scenes::listCompanies})
            our.sceneManager->registerScene(
                name,
                {.enter =
                     [this, &our, name](const platform::SceneEvent&) {
                         log << "enter " + name;
                         if (name == tov::scenes::searchResults)
                             our.backScene = tov::scenes::search;
                         if (name == tov::scenes::userProfile && profileBuilt)
                             our.backScene = tov::scenes::searchResults;
                     },
                 .exit =
                     [this, &our, name](const platform::SceneEvent&) {
                         log << "exit " + name;
                         // The exit runs before the next screen's entry, so this reset can't wipe
                         // what the new screen sets. From results to profile, `backScene` goes
                         // from search to unset to searchResults.
                         if (name == tov::scenes::searchResults || name == tov::scenes::userProfile)
                             our.backScene.reset();
                     }});
    }
    QStringList log;
    bool profileBuilt = true;
};

// How the change under way shows: the new screen slides up from below, in from the right, or
// there is no change.
QString changeEffect(testing::DisplayApp& app) {
    const platform::SceneManager& scenes = *app.our().sceneManager;
    if (!scenes.isChanging()) return "none";
    // During a change, currentScene() already names the screen being entered, so this is the
    // position of the incoming view.
    const QPointF at = scenes.view(scenes.currentScene())->pos();
    if (at == QPointF(0, platform::Display::Height)) return "slideUp";
    if (at == QPointF(platform::Display::Width, 0)) return "slideLeft";
    return "other";
}

QString current(testing::DisplayApp& app) {
    return app.our().sceneManager->currentScene();
}
// Tabs count from 1; 0 means that none is marked.
int marked(testing::DisplayApp& app) {
    return app.tabbar().bar()->selectedIndex();
}

// Goes through screens as a user would: "tab N" taps tab N, a scene name goes there through
// gotoTabOrScene (as the pickers and the results are reached).
bool walk(testing::DisplayApp& app, const QStringList& steps) {
    // Start-up's own change to the search screen ends first.
    if (!app.driver.waitForScene(tov::scenes::search)) return false;
    // Each step waits until its scene is reached, so the next one starts from a finished change
    // and changeEffect afterwards shows only what the case itself sets off. With no steps, walk
    // only waits for start-up to end.
    for (const QString& step : steps) {
        QString target = step;
        if (step.startsWith("tab ")) {
            // "tab 4" gives 4 from the fifth character on; the scene to wait for is then the id of
            // that tab.
            const int tab = step.mid(4).toInt();
            app.driver.tap(app.tabbar().bar()->tabRect(tab).center());
            target = app.tabbar().bar()->tab(tab).id;
        } else {
            app.tabbar().gotoTabOrScene({step});
        }
        if (!app.driver.waitForScene(target)) return false;
    }
    return true;
}

// The rectangle of tab i's label, under its 34-point icon.
QRectF labelRect(testing::DisplayApp& app, int i) {
    const QRectF tab = app.tabbar().bar()->tabRect(i);
    // For a tab as tall as the 52-point bar, this leaves the lowest 15 points, which keeps the
    // icon's pixels out of the color counts.
    return QRectF(tab.left(), tab.top() + 37, tab.width(), tab.height() - 37);
}

// The tabs whose labels, in a picture at `scale`, are not drawn as the marked tab decides:
// gray for the marked one, green1 for the others.
QList<int> unmarkedLabels(testing::DisplayApp& app, const QImage& shot, qreal scale, int marked) {
    QList<int> wrong;
    for (int i = 1; i <= 4; ++i) {
        const QRectF label = labelRect(app, i);
        const QColor shown = i == marked ? gray : green1;
        const QColor other = i == marked ? green1 : gray;
        // Both conditions are needed: the first catches a label that is missing or hardly drawn,
        // the second one drawn in the wrong color or in both. The limit of 20 counts pixels of the
        // picture, not points.
        if (testing::pixelsNear(shot, label, scale, shown) <= 20 ||
            testing::pixelsNear(shot, label, scale, other) > 0)
            wrong << i;
    }
    return wrong;
}

} // namespace

// Qt Test runs the private slots as cases and calls a case once for each row of the slot with the
// same name and "_data". The cases build their own app, so neither the marked tab nor `backScene`
// carries over from one to the next.
class TestTabBar : public QObject {
    Q_OBJECT

private slots:
    // Moves the standard locations to Qt's test folders before the first app is made, so the cases
    // stay out of the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startUpMarksTheFirstTabAndShowsTheSearchScreen() {
        testing::DisplayApp app;
        // Comes first, while the start-up change is still at its beginning.
        QCOMPARE(changeEffect(app), QString("slideUp"));
        platform::TabBar* bar = app.tabbar().bar();
        QVERIFY(bar);
        QCOMPARE(bar->parentItem(), app.our().main.group);
        // The bar fills the bottom of the 320 by 480 screen: 428 + 52 = 480.
        QCOMPARE(bar->sceneBoundingRect(), QRectF(0, 428, 320, 52));
        QCOMPARE(marked(app), 1);
        QCOMPARE(current(app), QString(tov::scenes::search));
        QVERIFY(!app.our().backScene);
        const QStringList labels{"Search", "Free Listing", "Social", "Settings"};
        const QStringList ids{tov::scenes::search, tov::scenes::getlisted, tov::scenes::social,
                              tov::scenes::settings};
        const QStringList icons{"PL_Search", "PL_Add", "PL_Facebook", "PL_HorizSlider"};
        QCOMPARE(bar->count(), 4);
        // Tabs count from 1 and the lists from 0. Tab 2 takes icons[1], "PL_Add", and so expects
        // "PL_Add_2x.png" in the normal folder and "PL_Add_2x_Hit.png" in the selected one.
        for (int i = 1; i <= 4; ++i) {
            const platform::Tab& tab = bar->tab(i);
            QCOMPARE(tab.label, labels[i - 1]);
            QCOMPARE(tab.id, ids[i - 1]);
            QCOMPARE(tab.icon, "images/tabbar/normal_2x/" + icons[i - 1] + "_2x.png");
            QCOMPARE(tab.iconSelected, "images/tabbar/selected_2x/" + icons[i - 1] + "_2x_Hit.png");
            QCOMPARE(tab.iconSize, QSizeF(34, 34));
            QCOMPARE(tab.fontSize, 10.0);
            QVERIFY(tab.bold);
        }
    }

    void aNewBarMarksNoTabUntilGotoDefault() {
        testing::DisplayApp app;
        Screens screens(app);
        // Leaves the search screen first; otherwise gotoDefault would lead to the scene already
        // shown and there would be no change to see.
        app.tabbar().gotoTabOrScene({tov::scenes::settings});
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        // A second tab bar on the same context, whose bar() stays null until createTabBar.
        // Creating it marks nothing and changes no scene; gotoDefault does both by selecting tab
        // 1.
        widgets::TabBar fresh(app.our());
        QVERIFY(!fresh.bar());
        fresh.gotoDefault(); // nothing to select yet
        QCOMPARE(current(app), QString(tov::scenes::settings));
        fresh.createTabBar();
        QCOMPARE(fresh.bar()->selectedIndex(), 0);
        fresh.gotoDefault();
        QCOMPARE(fresh.bar()->selectedIndex(), 1);
        QCOMPARE(changeEffect(app), QString("slideUp"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
    }

    // Tab 1 has no row, as its scene is already shown at the start and tapping it would not lead
    // to another one.
    void tappingATabGoesToItsSceneSlidingUp_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("scene");
        QTest::newRow("Free Listing") << 2 << tov::scenes::getlisted;
        QTest::newRow("Social") << 3 << tov::scenes::social;
        QTest::newRow("Settings") << 4 << tov::scenes::settings;
    }
    void tappingATabGoesToItsSceneSlidingUp() {
        QFETCH(int, tab);
        QFETCH(QString, scene);
        testing::DisplayApp app;
        Screens screens(app);
        // The case doesn't wait for start-up's own change before the tap. The mark, the scene and
        // the effect are then compared before waitForScene lets the new change finish.
        app.driver.tap(app.tabbar().bar()->tabRect(tab).center());
        QCOMPARE(marked(app), tab);
        QCOMPARE(current(app), scene);
        QCOMPARE(changeEffect(app), QString("slideUp"));
        QVERIFY(app.driver.waitForScene(scene));
        QCOMPARE(screens.log,
                 (QStringList{"exit " + QString(tov::scenes::search), "enter " + scene}));
    }

    // A programming error in a touch handler is reported; the app still answers touches.
    void aFailingButtonLeavesTheAppAnswering() {
        testing::DisplayApp app;
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        app.our().GUI->newButton({.name = "BUT_BROKEN",
                                  .parent = app.our().main.group,
                                  .y = 200,
                                  .caption = "Broken",
                                  .onRelease = [](const platform::WidgetEvent&) {
                                      throw tov::ProgrammingError("Need a rep");
                                  }});
        ConsoleCapture console;
        // Has to come before the tap: a reported failure that was not announced fails the test
        // function.
        testing::expectReportedFailure("Need a rep");
        QVERIFY(app.driver.tap("BUT_BROKEN"));
        // Exactly one line, so the error is neither swallowed nor reported twice.
        QCOMPARE(console.lines.filter("failed: Need a rep").size(), 1);
        app.driver.tap(app.tabbar().bar()->tabRect(4).center());
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
    }

    // Where back leads from each screen, reached as a user reaches it.
    void backLeadsByScreen_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("profileBuilt");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("tab");           // marked after going back
        QTest::addColumn<QString>("backScene"); // after going back; "-" for unset
        QTest::newRow("results") << QStringList{tov::scenes::searchResults} << true
                                 << tov::scenes::search << "slideUp" << 1 << "-";
        // Going back enters the results again, and their entry sets `backScene` to search. That is
        // why it is set here afterwards, unlike in the rows that end on the search screen.
        QTest::newRow("built profile")
            << QStringList{tov::scenes::searchResults, tov::scenes::userProfile} << true
            << tov::scenes::searchResults << "slideLeft" << 1 << tov::scenes::search;
        // Leaving the results has cleared `backScene` and the unbuilt profile sets none, so back
        // falls to the first tab and skips the results.
        QTest::newRow("profile before its picture")
            << QStringList{tov::scenes::searchResults, tov::scenes::userProfile} << false
            << tov::scenes::search << "slideUp" << 1 << "-";
        QTest::newRow("picker") << QStringList{tov::scenes::listCompanies} << true
                                << tov::scenes::search << "slideUp" << 1 << "-";
        QTest::newRow("settings tab")
            << QStringList{"tab 4"} << true << tov::scenes::search << "slideUp" << 1 << "-";
        // The results and the profile have no tab, so tab 3 stays marked on the way there and on
        // the way back.
        QTest::newRow("profile from another tab")
            << QStringList{"tab 3", tov::scenes::searchResults, tov::scenes::userProfile} << true
            << tov::scenes::searchResults << "slideLeft" << 3 << tov::scenes::search;
        QTest::newRow("search screen")
            << QStringList{} << true << tov::scenes::search << "none" << 1 << "-";
    }
    void backLeadsByScreen() {
        QFETCH(QStringList, steps);
        QFETCH(bool, profileBuilt);
        QFETCH(QString, target);
        QFETCH(QString, effect);
        QFETCH(int, tab);
        QFETCH(QString, backScene);
        testing::DisplayApp app;
        Screens screens(app);
        screens.profileBuilt = profileBuilt;
        QVERIFY(walk(app, steps));
        const QString from = current(app);
        // Drops the entries of the walk, so that the log compared below holds only what going back
        // causes.
        screens.log.clear();

        app.tabbar().goBack();
        // The target and the effect are compared before waiting, since the effect can't be told
        // once the change has ended. The mark and `backScene` are compared after it, when the exit
        // and entry handlers have run.
        QCOMPARE(current(app), target);
        QCOMPARE(changeEffect(app), effect);
        QVERIFY(app.driver.waitForScene(target));
        QCOMPARE(marked(app), tab);
        QCOMPARE(app.our().backScene.value_or("-"), backScene);
        // Back on the search screen must not leave and enter it again, so the log has to stay
        // empty.
        if (effect == "none")
            QVERIFY(screens.log.isEmpty());
        else
            QCOMPARE(screens.log, (QStringList{"exit " + from, "enter " + target}));
    }

    // The first back enters the results, which set `backScene` to search; the second follows that
    // instead of returning to the profile. Leaving the results then clears it.
    void aSecondBackFromTheProfileReachesTheSearchScreen() {
        testing::DisplayApp app;
        Screens screens(app);
        QVERIFY(walk(app, {tov::scenes::searchResults, tov::scenes::userProfile}));
        app.tabbar().goBack();
        QVERIFY(app.driver.waitForScene(tov::scenes::searchResults));
        app.tabbar().goBack();
        QCOMPARE(changeEffect(app), QString("slideUp"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QVERIFY(!app.our().backScene);
    }

    // Back from a picker selects tab 1 from code although it is marked already, so its press
    // action runs and the search screen comes back.
    void backFromAPickerSelectsTheMarkedFirstTab() {
        testing::DisplayApp app;
        Screens screens(app);
        QVERIFY(walk(app, {tov::scenes::listCompanies}));
        QCOMPARE(marked(app), 1);
        app.tabbar().goBack();
        QCOMPARE(current(app), QString(tov::scenes::search));
        QCOMPARE(changeEffect(app), QString("slideUp"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(marked(app), 1);
        QCOMPARE(screens.log.count("enter " + QString(tov::scenes::search)), 1);
    }

    void gotoTabOrScene_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("scene"); // "-": none given
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("tab");
        // Scenes with a tab slide up and move the mark; the others slide in from the right and
        // leave the mark where it was.
        QTest::newRow("a scene without a tab") << QStringList{} << tov::scenes::searchResults
                                               << tov::scenes::searchResults << "slideLeft" << 1;
        QTest::newRow("a tab's scene")
            << QStringList{} << tov::scenes::settings << tov::scenes::settings << "slideUp" << 4;
        QTest::newRow("the tab scene shown")
            << QStringList{"tab 3"} << tov::scenes::social << tov::scenes::social << "none" << 3;
        // Going to the previous scene doesn't pass through its tab: the search screen slides in
        // from the right, and tab 4 stays marked although tab 1 belongs to that scene.
        QTest::newRow("no scene: the previous one")
            << QStringList{"tab 4"} << "-" << tov::scenes::search << "slideLeft" << 4;
    }
    void gotoTabOrScene() {
        QFETCH(QStringList, steps);
        QFETCH(QString, scene);
        QFETCH(QString, target);
        QFETCH(QString, effect);
        QFETCH(int, tab);
        testing::DisplayApp app;
        Screens screens(app);
        QVERIFY(walk(app, steps));
        app.our().utils_debug_level = 1;
        // Starts after the walk, so only lines printed by the call under test are counted.
        ConsoleCapture console;
        // "-" stands for arguments without a scene name, which is not the same as passing a name
        // that no tab has.
        app.tabbar().gotoTabOrScene(scene == "-" ? widgets::SceneArgs{}
                                                 : widgets::SceneArgs{scene});
        QCOMPARE(current(app), target);
        QCOMPARE(changeEffect(app), effect);
        QVERIFY(app.driver.waitForScene(target));
        QCOMPARE(marked(app), tab);
        QCOMPARE(console.lines.filter("tried to go the current scene!?").size(),
                 effect == "none" ? 1 : 0);
    }

    void findTabIdFromSceneName_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("tab"); // 0: none
        QTest::newRow("search") << tov::scenes::search << 1;
        QTest::newRow("free listing") << tov::scenes::getlisted << 2;
        QTest::newRow("social") << tov::scenes::social << 3;
        QTest::newRow("settings") << tov::scenes::settings << 4;
        QTest::newRow("a picker") << tov::scenes::listCompanies << 0;
        QTest::newRow("the results") << tov::scenes::searchResults << 0;
        // An empty name is looked up like any other and finds no tab; only missing arguments or a
        // missing name are errors, as the case below shows.
        QTest::newRow("empty") << "" << 0;
    }
    void findTabIdFromSceneName() {
        QFETCH(QString, scene);
        QFETCH(int, tab);
        testing::DisplayApp app;
        // The row's 0 becomes an empty optional, so "no tab" is told apart from a tab number.
        QCOMPARE(app.tabbar().findTabIdFromSceneName(widgets::SceneArgs{scene}),
                 tab ? std::optional<int>(tab) : std::nullopt);
    }

    // The two messages tell apart a call without arguments from one whose arguments lack the scene
    // name.
    void findTabIdFromSceneNameNeedsItsArguments() {
        testing::DisplayApp app;
        QCOMPARE(requirement([&] { app.tabbar().findTabIdFromSceneName(std::nullopt); }),
                 QString("need args"));
        QCOMPARE(requirement([&] { app.tabbar().findTabIdFromSceneName(widgets::SceneArgs{}); }),
                 QString("need a scene name"));
    }

    // The marked tab's label is gray, the others green1, as drawn.
    void labelsShowWhichTabIsMarked() {
        testing::DisplayApp app;
        Screens screens(app);
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(app.tabbar().bar()->tab(i).labelColor, green1);
            QCOMPARE(app.tabbar().bar()->tab(i).labelColorSelected, gray);
        }
        for (int tapped : {1, 3}) {
            // Tab 1 is marked from the start, so only tab 3 needs a walk.
            if (tapped != 1) QVERIFY(walk(app, {"tab " + QString::number(tapped)}));
            // The picture and the label rectangles must use the same scale, here 2, or the pixels
            // would be counted in the wrong place.
            QCOMPARE(unmarkedLabels(app, app.display.render(2), 2, tapped), QList<int>());
        }
    }

    void screenshotsOfTheBar_data() { testing::addScaleRows(); }
    void screenshotsOfTheBar() {
        QFETCH(qreal, scale);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        Screens screens(app);
        // With tab 2 marked, the picture shows a gray label between green ones, on a tab that is
        // not marked at start-up.
        QVERIFY(walk(app, {"tab 2"}));
        const QString name = QString("tab_bar@%1x.png").arg(scale);
        const QString path = app.driver.screenshot(name, scale);
        QVERIFY(!path.isEmpty());
        // Reads the saved file back, so the checks below cover the picture as written to disk.
        const QImage shot(path);
        // Rounded for scales that are not whole numbers: at 1.5 the picture is 480 by 720 pixels.
        QCOMPARE(shot.size(), QSize(qRound(320 * scale), qRound(480 * scale)));
        QCOMPARE(unmarkedLabels(app, shot, scale, 2), QList<int>());
        // The bar alone, for a closer look.
        const QString folder = QFileInfo(path).absolutePath();
        // The rectangle is in points and crop applies the scale: at 2 the strip is 640 by 104
        // pixels. It is saved next to the whole picture.
        QVERIFY(testing::crop(shot, QRectF(0, 428, 320, 52), scale)
                    .save(folder + QString("/tab_bar_only@%1x.png").arg(scale)));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(TestTabBar)
#include "test_tab_bar.moc"
