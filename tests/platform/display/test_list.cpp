/*
 * Exercises the list widget through simulated taps and drags: choosing rows, the icon zone at the
 * right, sub-lists with a back button, scrolling and drawing. A tap marks a row at once, but
 * onSelect is called only after SelectDelayMs, and a change of rows slides for SlideMs, so the
 * tests wait between a gesture and a check that depends on it. Rows are numbered from 1, and a
 * selected index of 0 means that none is marked.
 */
#include "display_fixture.h"
#include "support/pixels.h"
#include "support/scales.h"

#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

namespace {
const QColor Gray(142, 142, 147);

ListRow header(const QString& caption) {
    return {.caption = caption,
            .id = "Header",
            .textColor = Gray,
            .bgColor = QColor(Qt::white),
            .selectable = false};
}

// The payload is the caption in lower case, so a test can tell the two apart in an event. An iconR
// of 0 gives a row without a right icon.
ListRow row(const QString& caption, int iconR = 0) {
    return {.caption = caption, .iconR = iconR, .payload = caption.toLower()};
}

// A list that keeps what it reports.
struct Picker {
    // Takes the options by value because it overwrites their name and both callbacks, whatever the
    // caller put there. The callbacks capture this, so a Picker must not be copied or moved while
    // its list can still report.
    explicit Picker(DisplayFixture& f, ListOptions o) {
        o.name = "LST";
        o.onSelect = [this](const ListEvent& e) { chosen << e; };
        o.onIconPress = [this](const ListEvent& e) { iconPresses << e; };
        list = f.kit.newList(o);
    }
    ListWidget* list = nullptr;
    QList<ListEvent> chosen;
    QList<ListEvent> iconPresses;
};
} // namespace

class TestList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void headersChooseNothing() {
        DisplayFixture f;
        Picker p(f, {.caption = "Results", .rows = {header("Local Reps"), row("Ann"), row("Bob")}});
        f.driver.tap(p.list->rowRect(1).center());
        // The wait gives a delayed report time to arrive; without it an empty chosen list would
        // prove little.
        f.driver.wait(200);
        QVERIFY(p.chosen.isEmpty());
        QCOMPARE(p.list->selectedIndex(), 0);

        f.driver.tap(p.list->rowRect(3).center());
        QCOMPARE(p.list->selectedIndex(), 3); // marked at once, reported a moment later
        QVERIFY(p.chosen.isEmpty());
        f.driver.wait(ListWidget::SelectDelayMs);
        QCOMPARE(p.chosen.size(), 1);
        QCOMPARE(p.chosen[0].index, 3);
        QCOMPARE(p.chosen[0].row.caption, QString("Bob"));
        QCOMPARE(p.chosen[0].row.payload.toString(), QString("bob"));
        QCOMPARE(p.chosen[0].name, QString("LST"));
    }

    void rightIconZone_data() {
        QTest::addColumn<qreal>("fromRight");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("at the edge") << 1.0 << true << false;
        QTest::newRow("just inside the 42 points") << 41.0 << true << false;
        QTest::newRow("just outside") << 43.0 << true << true;
        QTest::newRow("on the caption") << 200.0 << true << true;
        QTest::newRow("a row without icon") << 1.0 << false << true;
    }

    // Each tap must give exactly one report, either a choice or an icon press. An icon press
    // leaves the row unmarked, so the selected index stays 0.
    void rightIconZone() {
        QFETCH(qreal, fromRight);
        QFETCH(bool, hasIcon);
        QFETCH(bool, chooses);
        DisplayFixture f;
        Picker p(f, {.rows = {row("Canada", hasIcon ? 6 : 0)}});
        // The data rows at 41 and 43 points bracket this width, so they have to move with it if it
        // changes.
        QCOMPARE(p.list->iconZoneWidth(), 42.0);
        const QRectF r = p.list->rowRect(1);
        f.driver.tap(QPointF(r.right() - fromRight, r.center().y()));
        f.driver.wait(100);
        QCOMPARE(p.chosen.size(), chooses ? 1 : 0);
        QCOMPARE(p.iconPresses.size(), chooses ? 0 : 1);
        QCOMPARE(p.list->selectedIndex(), chooses ? 1 : 0);
    }

    void subListHasItsOwnBackButton() {
        DisplayFixture f;
        auto letters = std::make_shared<RowList>(RowList{{row("A", 6), row("C", 6)}});
        // Giving the cities the letters as parentList is what makes the back button appear and
        // tells the list where to return.
        auto cities =
            std::make_shared<RowList>(RowList{{row("Calgary"), row("Charlottetown")}, letters});
        QStringList chosen;
        ListWidget* list = f.kit.newList(
            {.name = "LST_CITY", .rows = letters->rows, .onSelect = [&](const ListEvent& e) {
                 chosen << e.row.caption;
                 // Choosing a city finds a parentList here, so it only records the caption and
                 // leaves the rows in place.
                 if (!e.list->parentList) // the letters
                     f.kit.get<ListWidget>("LST_CITY")->setRows(cities, Slide::Left);
             }});
        QVERIFY(list->backButtonRect().isEmpty());

        f.driver.tap(list->rowRect(2).center());
        // The wait covers the delay before onSelect plus the slide that onSelect starts.
        f.driver.wait(ListWidget::SelectDelayMs + ListWidget::SlideMs);
        QCOMPARE(list->rows(), cities);
        QVERIFY(!list->backButtonRect().isEmpty());

        f.driver.tap(list->rowRect(2).center());
        f.driver.wait(ListWidget::SelectDelayMs);
        QCOMPARE(chosen, (QStringList{"C", "Charlottetown"}));

        f.driver.tap(list->backButtonRect().center());
        f.driver.wait(ListWidget::SlideMs);
        // Letters and cities both have two rows, so it is the missing parentList that shows the
        // letters are back.
        QCOMPARE(list->rows()->rows.size(), letters->rows.size());
        QVERIFY(!list->rows()->parentList);
        QVERIFY(list->backButtonRect().isEmpty());
        QCOMPARE(chosen.size(), 2); // going back chooses nothing
    }

    void theMarkedRowIsFlatGrey() {
        DisplayFixture f;
        Picker p(f, {.caption = "SETTINGS", .rows = {row("Clear the Cache"), row("Home")}});
        f.driver.tap(p.list->rowRect(1).center());
        const QImage image = f.display.render();
        const QRectF r = p.list->rowRect(1);
        // One point near the top and one near the bottom of the row must have the same grey, which
        // a vertical gradient would not give.
        for (QPointF at : {r.topRight() + QPointF(-3, 3), r.bottomRight() + QPointF(-3, -3)})
            QCOMPARE(image.pixelColor(at.toPoint()).rgb(), QColor(175, 175, 175).rgb());
        QVERIFY(image.pixelColor(p.list->rowRect(2).topRight().toPoint() + QPoint(-3, 3)).rgb() !=
                QColor(175, 175, 175).rgb());
    }

    void dragScrollsWithoutChoosing() {
        DisplayFixture f;
        std::vector<ListRow> rows;
        for (int i = 1; i <= 30; ++i)
            rows.push_back(row(QStringLiteral("City %1").arg(i)));
        Picker p(f, {.y = 0, .height = 200, .rows = rows});
        const QPointF start = p.list->rowRect(3).center();
        f.driver.drag(start, start - QPointF(0, 100));
        f.driver.wait(100);
        QCOMPARE(p.list->scrollOffset(), 100.0);
        QVERIFY(p.chosen.isEmpty());
        // Row 4 starts at 3 * 40 = 120 in the content; scrolled by 100, its top is at 20.
        QCOMPARE(p.list->rowRect(4).top(), 20.0);

        // 30 rows of 40 points make 1200, of which 200 are visible, so scrolling stops at 1000
        // however far the drag goes.
        f.driver.drag(start, start - QPointF(0, 5000));
        QCOMPARE(p.list->scrollOffset(), 30 * 40.0 - 200);
    }

    void screenshots_data() { testing::addScaleRows(); }

    void screenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        Picker p(f, {.height = 428,
                     .caption = "Tovrana Search Results",
                     .rows = {header("Featured Statewide Reps"), row("Ann Appleby", 6),
                              row("Bernard Brightwater-Longname Jr.", 6), header("Local Reps"),
                              row("Cora Cole", 6), row("Dan Duke", 6)},
                     .textColor = QColor(76, 217, 100),
                     .border = {.kind = Border::Kind::Shadow, .alpha = 64}});
        f.driver.tap(p.list->rowRect(5).center());
        // The title drawn whole; the marked row flat in the selected-row colour.
        QImage shot(f.driver.screenshot(QStringLiteral("list@%1x.png").arg(scale)));
        QCOMPARE(f.driver.caption("LST"), QString("Tovrana Search Results"));
        const QRectF marked = p.list->rowRect(5);
        // The row's rectangle is in points, so its area is multiplied by the scale twice to get
        // pixels: at scale 2 there are 4 for each point, and more than 2 of them must match. Half
        // leaves room for the caption and icon drawn on the row.
        QVERIFY(testing::pixelsNear(shot, marked, scale, f.kit.theme().ListItemSelectedGradient.top,
                                    2) > marked.width() * marked.height() * scale * scale / 2);

        auto letters = std::make_shared<RowList>(RowList{{row("A", 6), row("C", 6)}});
        p.list->setRows(
            std::make_shared<RowList>(RowList{{row("Calgary"), row("Charlottetown")}, letters}),
            Slide::Left);
        f.driver.wait(ListWidget::SlideMs / 2);
        // Half-way, the rows leaving show on the left and the rows coming on the right.
        shot = QImage(f.driver.screenshot(QStringLiteral("list-sliding@%1x.png").arg(scale)));
        const QColor text(76, 217, 100);
        // More than ten matching pixels show that text was drawn there without fixing its shape;
        // the wide tolerance lets softened glyph edges count.
        QVERIFY(testing::pixelsNear(shot, QRectF(0, 120, 160, 40), scale, text, 40) > 10);
        QVERIFY(testing::pixelsNear(shot, QRectF(160, 40, 160, 40), scale, text, 40) > 10);
        f.driver.wait(ListWidget::SlideMs);
        // The sub-list's own back button is drawn in the title band.
        shot = QImage(f.driver.screenshot(QStringLiteral("list-sublist@%1x.png").arg(scale)));
        QVERIFY(testing::pixelsNear(shot, p.list->backButtonRect(), scale, QColor(76, 217, 100),
                                    40) > 10);
    }
};

} // namespace platform

QTEST_MAIN(platform::TestList)
#include "test_list.moc"
