/*
 * Checks how the display picks image files for a scale, keeps layers and groups in order, renders,
 * and runs transitions and sprites. Time stands still until a test advances the manual clock, so
 * values halfway through a movement can be checked without real waiting. Tests that need their own
 * picture folder or content area build a clock and a Display themselves, the clock first because
 * the display goes on using it; the others take both from DisplayFixture.
 */
#include "display_fixture.h"

#include "platform/display/sprite.h"
#include "support/scales.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and moves Qt's standard paths to test locations, so that files
    // written there stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // For the displays made without the fixture.
    void init() { testing::failOnReportedFailures(); }

    // 1.7 and 1.75 sit on either side of the limit from which a variant is taken; the limit itself
    // counts, so an exclusive comparison would fail the 1.75 row.
    void imageRule_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        const QStringList both{"pic.png", "pic@2x.png"};
        QTest::newRow("scale 1 takes the plain file") << 1.0 << both << "pic.png";
        QTest::newRow("scale 1.7 still the plain file") << 1.7 << both << "pic.png";
        QTest::newRow("scale 1.75 takes @2x") << 1.75 << both << "pic@2x.png";
        QTest::newRow("scale 2 takes @2x") << 2.0 << both << "pic@2x.png";
        // Both variants qualify at scale 2, so the order of the suffix list decides, and "@2"
        // comes before "@2x" there.
        QTest::newRow("scale 2 takes @2 before @2x")
            << 2.0 << QStringList{"pic.png", "pic@2.png", "pic@2x.png"} << "pic@2.png";
        QTest::newRow("scale 2 takes @2 without @2x")
            << 2.0 << QStringList{"pic.png", "pic@2.png"} << "pic@2.png";
        QTest::newRow("scale 2 without a variant") << 2.0 << QStringList{"pic.png"} << "pic.png";
    }

    // Each file is a picture of its own colour, so the pixel tells which file was read.
    void imageRule() {
        QFETCH(qreal, scale);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QHash<QString, QColor> colours;
        // Variants get 20 pixels a side and plain files 10. The hues are 0, 100 and 200 for up to
        // three files; a fifth file would reach 400, past the 359 that QColor accepts.
        for (int i = 0; i < files.size(); ++i) {
            const bool hi = files[i].contains('@');
            QImage image(hi ? 20 : 10, hi ? 20 : 10, QImage::Format_ARGB32);
            colours[files[i]] = QColor::fromHsv(i * 100, 255, 255);
            image.fill(colours[files[i]]);
            QVERIFY(image.save(dir.filePath(files[i])));
        }
        ManualClock clock;
        Display display(clock, config::contentArea(), dir.path());
        display.setContentScale(scale);

        QCOMPARE(QFileInfo(display.imageFile("pic.png")).fileName(), expected);
        // fromHsv gives a colour in HSV form and pixelColor one in RGB, which QColor's own
        // comparison treats as different; comparing rgb() on both sides avoids that.
        QCOMPARE(display.loadImage("pic.png").pixelColor(0, 0).rgb(), colours[expected].rgb());
        ImageItem* item = display.newImage(nullptr, "pic.png");
        QVERIFY(item);
        QCOMPARE(item->boundingRect().size(), QSizeF(10, 10)); // a "@2x" picture is half its pixels
    }

    // The display takes its content area from the app's configuration, and from nowhere else.
    void theContentAreaComesFromTheConfiguration() {
        ManualClock clock;
        const ContentArea config = config::contentArea();
        {
            // The inner block lets a display of another size live and die first. contentRect() is
            // static, so the check after the block shows that a new display replaces the earlier
            // value instead of inheriting it.
            ContentArea other = config;
            other.size = {200, 100};
            Display display(clock, other);
            QCOMPARE(Display::contentRect(), QRectF(0, 0, 200, 100));
        }
        Display display(clock, config);
        QCOMPARE(Display::contentRect(), QRectF(0, 0, 320, 480));
        QCOMPARE(display.scene().sceneRect(), QRectF(0, 0, 320, 480));
        QCOMPARE(display.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(!display.antialiasing());
        QCOMPARE(display.audioFrequency(), 44100);
        QCOMPARE(display.imageSuffixes().size(), 2);
        QCOMPARE(display.imageSuffixes()[0].suffix, QString("@2"));
        QCOMPARE(display.imageSuffixes()[1].suffix, QString("@2x"));
        for (const ImageSuffix& suffix : display.imageSuffixes())
            QCOMPARE(suffix.minScale, 1.75);
    }

    void imageThatIsNoPicture() {
        QTemporaryDir dir;
        QFile file(dir.filePath("broken.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html>not a picture</html>");
        file.close();
        ManualClock clock;
        Display display(clock, config::contentArea(), dir.path());
        // Content that cannot be decoded gives a null image and no item. newImage treats a missing
        // file the same way, so its result has to be checked for null.
        QVERIFY(display.loadImage("broken.png").isNull());
        QVERIFY(!display.newImage(nullptr, "broken.png"));
        QVERIFY(!display.newImage(nullptr, "missing.png"));
    }

    void transitionRunsOnTheClock() {
        DisplayFixture f;
        RectItem* rect = f.display.newRect(nullptr, {0, 0, 10, 10});
        int ended = 0;
        f.display.transition(rect,
                             {.alpha = 0.5, .x = 100, .time = 300, .onComplete = [&] { ++ended; }});
        // Half of the 300 ms leaves both values strictly between start and target, which holds
        // without tying the test to an easing curve. The extra 1000 ms at the end show that the
        // callback is not repeated.
        f.clock.advance(150);
        QCOMPARE(ended, 0);
        QVERIFY(rect->opacity() < 1 && rect->opacity() > 0.5);
        QVERIFY(rect->x() > 0 && rect->x() < 100);
        f.clock.advance(150);
        QCOMPARE(ended, 1);
        QCOMPARE(rect->opacity(), 0.5);
        QCOMPARE(rect->pos(), QPointF(100, 0));
        f.clock.advance(1000);
        QCOMPARE(ended, 1);
    }

    // Deleting the item has to end its transition: advancing past the 100 ms would otherwise work
    // on a freed item and run the callback.
    void transitionStopsWithItsItem() {
        DisplayFixture f;
        auto* rect = f.display.newRect(nullptr, {0, 0, 10, 10});
        bool ended = false;
        f.display.transition(rect, {.alpha = 0, .time = 100, .onComplete = [&] { ended = true; }});
        delete rect;
        f.clock.advance(200);
        QVERIFY(!ended);
    }

    // Whatever is added later, each layer stays above the ones below it.
    void layersKeepTheirOrder() {
        DisplayFixture f;
        using L = Display::Layer;
        QHash<QGraphicsItem*, QString> names;
        // The rectangles are made from the top layer down, so if creation order decided the
        // stacking, "base" would end up on top. items() below returns the topmost item first.
        for (auto [layer, name] : {std::pair{L::Alerts, "alerts"},
                                   {L::Dialogs, "dialogs"},
                                   {L::Top, "top"},
                                   {L::Main, "main"},
                                   {L::Scenes, "scenes"},
                                   {L::Base, "base"}})
            names[f.display.newRect(f.display.layer(layer), {0, 0, 50, 50})] = name;
        QStringList order;
        for (QGraphicsItem* item : f.display.scene().items(QPointF(10, 10)))
            if (names.contains(item)) order << names[item];
        QCOMPARE(order, (QStringList{"alerts", "dialogs", "top", "main", "scenes", "base"}));
    }

    // childItems() lists the children in drawing order, the last one on top. From a, b, c,
    // toFront(a) gives b, c, a; depth 0 puts a back at the bottom, and depth 1 moves c between a
    // and b.
    void drawingOrderInAGroup() {
        DisplayFixture f;
        Group* group = f.display.newGroup();
        RectItem* a = f.display.newRect(group, {0, 0, 50, 50});
        RectItem* b = f.display.newRect(group, {0, 0, 50, 50});
        RectItem* c = f.display.newRect(group, {0, 0, 50, 50});
        QCOMPARE(group->childItems().last(), c);
        Display::toFront(a);
        QCOMPARE(group->childItems().last(), a);
        Display::setDepth(a, 0);
        QCOMPARE(group->childItems(), (QList<QGraphicsItem*>{a, b, c}));
        Display::setDepth(c, 1);
        QCOMPARE(group->childItems(), (QList<QGraphicsItem*>{a, c, b}));
    }

    void renderAtScale_data() { testing::addScaleRows(); }

    void renderAtScale() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        // The square fills the bottom right corner of the content area, so a render that is
        // cropped or not scaled misses it. At scale 2 the image is 640 by 960 and the probe is at
        // (620, 940).
        f.display.newRect(nullptr, {300, 460, 20, 20}, QColor(Qt::red));
        const QImage image = f.display.render();
        QCOMPARE(image.size(), QSize(qRound(320 * scale), qRound(480 * scale)));
        QCOMPARE(image.pixelColor(qRound(310 * scale), qRound(470 * scale)), QColor(Qt::red));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
    }

    void spriteLoops_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("forward") << "forward" << QList<int>{1, 2, 3, 1, 2, 3};
        QTest::newRow("backward") << "backward" << QList<int>{3, 2, 1, 3, 2, 1};
        // The turning frames are not repeated: 3 is followed by 2, and 1 by 2 again.
        QTest::newRow("bounce") << "bounce" << QList<int>{1, 2, 3, 2, 1, 2};
    }

    void spriteLoops() {
        QFETCH(QString, direction);
        QFETCH(QList<int>, frames);
        QTemporaryDir dir;
        QImage strip(30, 10, QImage::Format_ARGB32);
        strip.fill(Qt::blue);
        QVERIFY(strip.save(dir.filePath("strip.png")));
        ManualClock clock;
        Display display(clock, config::contentArea(), dir.path());
        auto sheet = std::make_shared<ImageSheet>(
            display, "strip.png",
            std::vector<QRectF>{{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}, QSizeF(30, 10));
        // 300 ms for three frames makes 100 ms a frame, the step by which the loop below advances.
        Sprite sprite(
            display, sheet,
            {{.name = "run", .start = 1, .count = 3, .time = 300, .loopDirection = direction}});
        sprite.play();
        QList<int> seen{sprite.frame()};
        for (int i = 1; i < frames.size(); ++i) {
            clock.advance(100);
            seen << sprite.frame();
        }
        QCOMPARE(seen, frames);
    }
};

} // namespace platform

QTEST_MAIN(platform::TestDisplay)
#include "test_display.moc"
