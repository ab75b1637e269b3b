// The loading sprite: the two sheet descriptors and the faint looping animation of addSprite.
#include "support/display_app.h"

#include "app/sprites.h"
#include "app/sprites@2x.h"
#include "app/sprites_logic.h"

#include "tov/scene_names.h"

#include "platform/display/sprite.h"

#include <QtTest>

namespace {

// Goes through all items of the scene, children included, and keeps those that are sprites,
// whatever layer they sit in. The result follows stacking order and not order of creation.
QList<platform::Sprite*> spritesOnDisplay(testing::DisplayApp& app) {
    QList<platform::Sprite*> found;
    for (QGraphicsItem* item : app.display.scene().items())
        if (auto* sprite = dynamic_cast<platform::Sprite*>(item)) found << sprite;
    return found;
}

} // namespace

// The first tests compare the two sheet descriptors as plain data, without an app. The later ones
// call addSprite() on a running app's display and move time on with app.wait(), reading the frame
// number or rendered pictures between the steps.
class TestSprite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void frameIndexFindsTheFrameNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frame"); // 0: nothing
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("3") << "3" << 3;
        // One past the last frame; with 0 it marks both ends of the valid range 1 to 3.
        QTest::newRow("4") << "4" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("loading") << "loading" << 0;
    }
    void frameIndexFindsTheFrameNames() {
        QFETCH(QString, name);
        QFETCH(int, frame);
        // Both sheets must answer alike. A 0 from the table turns into an empty optional, so an
        // unknown name is expected to give no index rather than index 0.
        for (const SheetDescriptor* d : {&sprites(), &sprites2x()})
            QCOMPARE(d->getFrameIndex(name), frame ? std::optional<int>(frame) : std::nullopt);
    }

    void theNormalSheet() {
        const SheetDescriptor::Sheet& sheet = sprites().getSheet();
        // The frames are numbered from right to left with a 2-unit border around each: 2 + 50 + 2
        // = 54, 54 + 50 + 2 = 106 and 106 + 50 + 2 = 158, the sheet's width. One row gives the
        // height, 2 + 50 + 2 = 54.
        QCOMPARE(sheet.frames, (std::vector<QRectF>{QRectF(106, 2, 50, 50), QRectF(54, 2, 50, 50),
                                                    QRectF(2, 2, 50, 50)}));
        QCOMPARE(sheet.sheetContentSize, QSizeF(158, 54));
    }

    void theDoubleSheetDoublesEveryNumber() {
        const SheetDescriptor::Sheet& normal = sprites().getSheet();
        const SheetDescriptor::Sheet& twice = sprites2x().getSheet();
        QCOMPARE(twice.frames.size(), normal.frames.size());
        for (size_t i = 0; i < normal.frames.size(); ++i) {
            const QRectF& n = normal.frames[i];
            // The first frame, (106, 2, 50, 50), becomes (212, 4, 100, 100), and the whole sheet
            // 316 by 108.
            QCOMPARE(twice.frames[i], QRectF(2 * n.x(), 2 * n.y(), 2 * n.width(), 2 * n.height()));
        }
        QCOMPARE(twice.sheetContentSize, 2 * normal.sheetContentSize);
        QCOMPARE(sprites2x().frameIndex, sprites().frameIndex);
    }

    // The frames run 3, 2, 1 and again, a pass in 500 ms, without end.
    void addSpritePlaysBackwardOverTheContent() {
        testing::DisplayApp app;
        platform::Sprite* sprite = sprites_logic::addSprite(app.display);
        // The layer is the sprite's parent item and so owns it; the test must not delete the
        // pointer.
        QCOMPARE(sprite->parentItem(), app.display.layer(platform::Display::Layer::Top));
        QCOMPARE(sprite->opacity(), 0.1);
        // The 50 by 50 frame is stretched over the whole content, 6.4 times in width and 9.6 times
        // in height.
        QCOMPARE(sprite->sceneBoundingRect(), QRectF(0, 0, 320, 480));
        QCOMPARE(sprite->sequence(), QString("loading"));
        QVERIFY(sprite->isPlaying());

        QList<int> frames{sprite->frame()};
        for (int step = 0; step < 9; ++step) {
            // Integer division makes each step 166 ms, so nine steps take 1494 ms, about three
            // passes. With the frame read before the first wait that gives ten samples.
            app.wait(500 / 3);
            frames << sprite->frame();
        }
        QCOMPARE(frames, (QList<int>{3, 2, 1, 3, 2, 1, 3, 2, 1, 3}));
        // A minute is 120 passes of 500 ms, enough to expose an animation with a small loop count.
        app.wait(60 * 1000);
        QVERIFY(sprite->isPlaying());
    }

    // Each frame is its own picture of the sheet, so what shows changes with the frame.
    void eachFrameShowsItsOwnPicture_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("sprites.png") << 1.0;
        QTest::newRow("sprites@2x.png") << 2.0;
    }
    void eachFrameShowsItsOwnPicture() {
        QFETCH(qreal, scale);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        // The picture without the sprite is taken only once the search scene is up; otherwise a
        // change of scene could pass for the sprite's effect.
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        const QImage before = app.display.render(scale);
        sprites_logic::addSprite(app.display);
        QList<QImage> shots;
        for (int frame = 0; frame < 3; ++frame) {
            shots << app.display.render(scale);
            app.driver.screenshot(QString("sprite_frame%1@%2x.png").arg(3 - frame).arg(scale),
                                  scale);
            app.wait(500 / 3);
        }
        QVERIFY(shots[0] != before);
        QVERIFY(shots[0] != shots[1]);
        QVERIFY(shots[1] != shots[2]);
        // The third pair has to be tested too, since two neighbouring differences do not rule out
        // that the first and last shots are equal.
        QVERIFY(shots[2] != shots[0]);
    }

    void twoCallsMakeTwoFaintSprites() {
        testing::DisplayApp app;
        platform::Sprite* first = sprites_logic::addSprite(app.display);
        platform::Sprite* second = sprites_logic::addSprite(app.display);
        QVERIFY(first != second);
        const auto all = spritesOnDisplay(app);
        // The second call neither reuses nor replaces the first sprite: both stay on the display.
        QCOMPARE(all.size(), 2);
        for (platform::Sprite* sprite : all)
            QCOMPARE(sprite->opacity(), 0.1);
    }
};

QTEST_MAIN(TestSprite)
#include "test_sprite.moc"
