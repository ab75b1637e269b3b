/*
 * Follows scene changes from gotoScene to the end of the slide and checks the order of events, the
 * moving views and what is left afterwards. A change calls exit on the old scene, then create on
 * the new one if it has no view yet, then enter; with purging on, the old scene is destroyed once
 * the change is over. The new scene is entered inside gotoScene, so only checks on the slide or
 * its aftermath need the clock or waitForScene.
 */
#include "display_fixture.h"
#include "tov/scene_names.h"

#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

// Scenes that write every event they get into one log.
struct LoggedScenes {
    // Gives each name handlers that write into one shared log, so the order between scenes can be
    // compared too. The handlers capture this, so the object must stay where it is while the
    // manager can call them.
    explicit LoggedScenes(SceneManager& scenes, const QStringList& names) {
        for (const QString& name : names)
            scenes.registerScene(
                name, {
                          .create = [this](const SceneEvent& e) { log << "create " + e.name; },
                          .enter = [this](const SceneEvent& e) { log << "enter " + e.name; },
                          .exit = [this](const SceneEvent& e) { log << "exit " + e.name; },
                          .destroy = [this](const SceneEvent& e) { log << "destroy " + e.name; },
                      });
    }
    QStringList log;
};

class TestSceneManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void changesTellTheOldSceneFirst_data() {
        QTest::addColumn<bool>("purge");
        QTest::addColumn<QStringList>("expected");
        // Scene a is created afresh on its return, because the change to b destroyed its view.
        QTest::newRow("purging") << true
                                 << QStringList{"create a", "enter a",   "exit a", "create b",
                                                "enter b",  "destroy a", "exit b", "create a",
                                                "enter a",  "destroy b"};
        // The view of a is kept here, so coming back gives an enter without a create.
        QTest::newRow("keeping") << false
                                 << QStringList{"create a", "enter a", "exit a", "create b",
                                                "enter b",  "exit b",  "enter a"};
    }

    void changesTellTheOldSceneFirst() {
        QFETCH(bool, purge);
        QFETCH(QStringList, expected);
        DisplayFixture f;
        f.scenes.setPurgeOnSceneChange(purge);
        LoggedScenes scenes(f.scenes, {"a", "b"});
        for (const char* name : {"a", "b", "a"}) {
            f.scenes.gotoScene(name, {.effect = "slideLeft", .time = 1});
            // Each slide has to end before the next change, since the destroy that purging brings
            // comes only then.
            QVERIFY(f.driver.waitForScene(name));
        }
        QCOMPARE(scenes.log, expected);
        QCOMPARE(f.scenes.currentScene(), QString("a"));
        QCOMPARE(f.scenes.previousScene(), QString("b"));
        QCOMPARE(f.scenes.view("b") == nullptr, purge);
    }

    // The button is made inside the view of "a", so purging that view deletes it. Its name must
    // then be free: find returns null and a new button can take it. "b" has no handlers, and going
    // there is enough to leave "a".
    void purgeFreesTheNamesOfTheScenesWidgets() {
        DisplayFixture f;
        f.scenes.setPurgeOnSceneChange(true);
        f.scenes.registerScene("a", {.enter = [&](const SceneEvent& e) {
                                   f.kit.newButton(
                                       {.name = "BUT_A", .parent = e.view, .caption = "A"});
                               }});
        f.scenes.gotoScene("a");
        QVERIFY(f.kit.find("BUT_A"));
        f.scenes.gotoScene("b", {.effect = "slideUp", .time = 1});
        QVERIFY(f.driver.waitForScene("b"));
        QVERIFY(!f.kit.find("BUT_A"));
        QVERIFY(f.kit.newButton({.name = "BUT_A", .caption = "again"}));
    }

    void slidesRunOnTheClock_data() {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QPointF>("newViewAtStart");
        QTest::addColumn<bool>("oldViewMoves");
        // The new view starts one content width to the right or, for slideUp, one content height
        // below, in both cases just outside the 320 by 480 area.
        QTest::newRow("slideLeft pushes the old scene out")
            << "slideLeft" << QPointF(320, 0) << true;
        QTest::newRow("slideUp covers it") << "slideUp" << QPointF(0, 480) << false;
    }

    void slidesRunOnTheClock() {
        QFETCH(QString, effect);
        QFETCH(QPointF, newViewAtStart);
        QFETCH(bool, oldViewMoves);
        DisplayFixture f;
        f.scenes.gotoScene("a");
        Group* a = f.scenes.view("a");
        f.scenes.gotoScene("b", {.effect = effect, .time = 400});
        Group* b = f.scenes.view("b");
        QVERIFY(f.scenes.isChanging());
        QCOMPARE(b->pos(), newViewAtStart);
        f.clock.advance(200);
        // Halfway, the new view has left its start and not yet arrived. The old view must still be
        // visible then, whether it is pushed or covered, and is hidden only at the end.
        QVERIFY(b->pos() != newViewAtStart && b->pos() != QPointF(0, 0));
        QCOMPARE(a->x() < 0, oldViewMoves);
        QVERIFY(a->isVisible());
        f.clock.advance(200);
        QVERIFY(!f.scenes.isChanging());
        QCOMPARE(b->pos(), QPointF(0, 0));
        QVERIFY(!a->isVisible());
    }

    void aChangeDuringAChangeEndsTheFirst() {
        DisplayFixture f;
        f.scenes.setPurgeOnSceneChange(true);
        LoggedScenes scenes(f.scenes, {"a", "b", "c"});
        f.scenes.gotoScene("a");
        f.scenes.gotoScene("b", {.effect = "slideLeft", .time = 500});
        // No time passes between the two calls, so b's slide is still at its start. Asking for c
        // finishes that change first: a is destroyed before b gets its exit, and the two changes
        // do not overlap.
        f.scenes.gotoScene("c", {.effect = "slideLeft", .time = 500});
        QVERIFY(f.driver.waitForScene("c"));
        QCOMPARE(scenes.log,
                 (QStringList{"create a", "enter a", "exit a", "create b", "enter b", "destroy a",
                              "exit b", "create c", "enter c", "destroy b"}));
    }

    // A name without handlers still gets a view, one with no children, and the change runs to its
    // end.
    void unknownSceneShowsAnEmptyView() {
        DisplayFixture f;
        f.scenes.gotoScene("scene.not.built", {.effect = "slideUp", .time = 1});
        QVERIFY(f.driver.waitForScene("scene.not.built"));
        QVERIFY(f.scenes.view("scene.not.built"));
        QVERIFY(f.scenes.view("scene.not.built")->childItems().isEmpty());
    }

    void theCurrentSceneAgainChangesNothing() {
        DisplayFixture f;
        LoggedScenes scenes(f.scenes, {"a"});
        f.scenes.gotoScene("a");
        f.scenes.gotoScene("a", {.effect = "slideUp", .time = 1});
        QCOMPARE(scenes.log, (QStringList{"create a", "enter a"}));
    }

    void parametersReachTheNewScene() {
        DisplayFixture f;
        QVariantMap seen;
        f.scenes.registerScene("picker", {.enter = [&](const SceneEvent& e) { seen = e.params; }});
        f.scenes.gotoScene(
            "picker",
            {.effect = "slideLeft", .time = 1, .params = {{"nextScene", tov::scenes::search}}});
        // No waiting is needed, because enter has run by the time gotoScene returns. params()
        // gives the same values to code that has no event at hand.
        QCOMPARE(seen.value("nextScene").toString(), QString(tov::scenes::search));
        QCOMPARE(f.scenes.params().value("nextScene").toString(), QString(tov::scenes::search));
    }

    // The flag is unset at first and only its setter changes it: scene changes leave it.
    void sceneChangesLeaveTheOverlayFlag() {
        DisplayFixture f;
        QVERIFY(!f.scenes.isOverlayShown());
        f.scenes.gotoScene("a");
        f.scenes.setOverlayShown(true);
        f.scenes.gotoScene("b");
        QVERIFY(f.scenes.isOverlayShown());
        f.scenes.setOverlayShown(false);
        f.scenes.gotoScene("a");
        QVERIFY(!f.scenes.isOverlayShown());
    }

    void aSceneViewLiesBelowTheMainGroup() {
        DisplayFixture f;
        Group* main = f.display.newGroup(f.display.layer(Display::Layer::Main));
        RectItem* chrome = f.display.newRect(main, {0, 0, 40, 40}, QColor(Qt::red));
        f.scenes.registerScene("a", {.enter = [&](const SceneEvent& e) {
                                   f.display.newRect(e.view, {0, 0, 640, 960}, QColor(Qt::white));
                               }});
        // The white rectangle covers the probed point and is made after the red one, yet the red
        // one must come first, that is topmost, because its layer lies above the scene's view.
        f.scenes.gotoScene("a");
        QCOMPARE(f.display.scene().items(QPointF(10, 10)).first(), chrome);
    }
};

} // namespace platform

QTEST_MAIN(platform::TestSceneManager)
#include "test_scene_manager.moc"
