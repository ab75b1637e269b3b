/*
 * Tests the tab bar, picker wheel and spinner made by StockWidgets through direct calls, taps and
 * drags, and through the pixels of screenshots. Tabs, wheel columns and wheel rows are numbered
 * from 1, and a selected index of 0 means that no tab is marked. The spinner turns with the
 * fixture's clock, so its step can be checked exactly.
 */
#include "display_fixture.h"
#include "support/pixels.h"
#include "support/scales.h"

#include "platform/display/stock_widgets.h"

#include <QStandardPaths>
#include <QtTest>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

namespace {
// A bar of the app's four tabs that logs the ids of the actions it runs.
struct LoggedTabBar {
    // Each id is "scene." plus the label in lower case with its spaces kept: "Free Listing" gives
    // "scene.free listing". The actions capture this, so the struct must stay in place while the
    // bar is in use.
    LoggedTabBar(DisplayFixture& f, Group* parent = nullptr) {
        const char* names[4][2] = {{"Search", "PL_Search"},
                                   {"Free Listing", "PL_Add"},
                                   {"Social", "PL_Facebook"},
                                   {"Settings", "PL_HorizSlider"}};
        std::vector<Tab> tabs;
        for (auto [label, icon] : names)
            tabs.push_back({.label = label,
                            .id = QStringLiteral("scene.%1").arg(QString(label).toLower()),
                            .icon = QStringLiteral("images/tabbar/normal_2x/%1_2x.png").arg(icon),
                            .iconSelected =
                                QStringLiteral("images/tabbar/selected_2x/%1_2x_Hit.png").arg(icon),
                            .labelColor = QColor(76, 217, 100),
                            .labelColorSelected = QColor(142, 142, 147),
                            .onPress = [this](const TabEvent& e) { actions << e.id; }});
        // The bar is 52 points high and stands on the bottom edge: 480 - 52 = 428. The
        // StockWidgets object is a temporary, and the bar outlives it.
        bar = StockWidgets(f.display).newTabBar(
            {.parent = parent, .left = 0, .top = Display::Height - 52, .tabs = tabs});
    }
    TabBar* bar = nullptr;
    QStringList actions;
};
} // namespace

class TestStockWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void selectingFromCodeRunsTheActionAlsoOnTheMarkedTab() {
        DisplayFixture f;
        LoggedTabBar t(f);
        QCOMPARE(t.bar->selectedIndex(), 0);
        // The flag says whether the tab's action runs. With true it runs even for a tab that is
        // already marked, hence the two entries; with false only the mark moves.
        t.bar->setSelected(1, true);
        t.bar->setSelected(1, true);
        QCOMPARE(t.bar->selectedIndex(), 1);
        QCOMPARE(t.actions, (QStringList{"scene.search", "scene.search"}));
        t.bar->setSelected(4, false);
        QCOMPARE(t.bar->selectedIndex(), 4);
        QCOMPARE(t.actions.size(), 2);
    }

    void aPressMarksItsTabAndRunsItsAction_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::newRow("Search") << 1 << "scene.search";
        QTest::newRow("Free Listing") << 2 << "scene.free listing";
        QTest::newRow("Settings") << 4 << "scene.settings";
    }

    void aPressMarksItsTabAndRunsItsAction() {
        QFETCH(int, index);
        QFETCH(QString, id);
        DisplayFixture f;
        LoggedTabBar t(f);
        f.driver.tap(t.bar->tabRect(index).center());
        QCOMPARE(t.bar->selectedIndex(), index);
        QCOMPARE(t.actions, QStringList{id});
    }

    void placedByLeftTopAndWidth() {
        DisplayFixture f;
        LoggedTabBar t(f);
        QCOMPARE(t.bar->sceneBoundingRect(), QRectF(0, 428, 320, 52));
        // Four tabs share 320 points, 80 each, so the second starts at 80. A number past the last
        // tab gives an empty rectangle.
        QCOMPARE(t.bar->tabRect(2), QRectF(80, 428, 80, 52));
        QVERIFY(t.bar->tabRect(5).isEmpty());
    }

    void pickerWheelTurnsByTapAndDrag() {
        DisplayFixture f;
        PickerWheel* wheel = StockWidgets(f.display).newPickerWheel(
            {.top = 480 - 222,
             .columns = {{.labels = {"foo", "goo", "moo"}},
                         {.labels = {"1", "2", "3", "4", "5"}, .startIndex = 2}}});
        // Column 1 names no startIndex and begins at its first row.
        QCOMPARE(wheel->selectedLabel(1), QString("foo"));
        QCOMPARE(wheel->selectedRow(2), 2);
        f.driver.tap(wheel->rowRect(1, 2).center());
        QCOMPARE(wheel->selectedLabel(1), QString("goo"));
        const QPointF start = wheel->rowRect(2, 2).center();
        // Dragging up by two rows goes from row 2 to row 4; the 5 extra points are dropped because
        // the wheel settles on a whole row.
        f.driver.drag(start, start - QPointF(0, 2 * PickerWheel::RowHeight + 5));
        QCOMPARE(wheel->selectedRow(2), 4);
        // Ten rows further than row 4 would pass the end, so the column stops at its last row, 5.
        f.driver.drag(start, start - QPointF(0, 10 * PickerWheel::RowHeight));
        QCOMPARE(wheel->selectedRow(2), 5);
    }

    void spinnerTurnsOnTheClock() {
        DisplayFixture f;
        Spinner* spinner = StockWidgets(f.display).newSpinner(
            {.left = 160, .top = 240, .width = 320 / 3.0, .height = 480 / 3.0});
        QVERIFY(spinner->isSpinning());
        f.clock.advance(3 * Spinner::StepMs);
        QCOMPARE(spinner->step(), 3);
        spinner->stop();
        // Time that passes after stop() must not count: the step stays 3 and does not become 13.
        f.clock.advance(10 * Spinner::StepMs);
        QCOMPARE(spinner->step(), 3);
        f.display.remove(spinner);
    }

    void screenshots_data() { testing::addScaleRows(); }

    void screenshots() {
        QFETCH(qreal, scale);
        DisplayFixture f(scale);
        f.display.newRect(nullptr, {0, 0, 640, 960}, QColor(Qt::white));
        Group* main = f.display.newGroup(f.display.layer(Display::Layer::Main));
        LoggedTabBar t(f, main);
        t.bar->setSelected(1, false);
        StockWidgets stock(f.display);
        stock.newPickerWheel({.top = 428 - 222, .columns = {{.labels = {"foo", "goo", "moo"}}}});
        stock.newSpinner({.left = 140, .top = 60, .width = 40, .height = 40});
        f.clock.advance(4 * Spinner::StepMs);
        // The marked tab's label is gray, the others' green.
        const QImage shot(f.driver.screenshot(QStringLiteral("stock-widgets@%1x.png").arg(scale)));
        // Only the lowest 15 points of a tab are examined, to keep the count to its label.
        auto label = [&](int tab) {
            const QRectF r = t.bar->tabRect(tab);
            return QRectF(r.left(), r.bottom() - 15, r.width(), 15);
        };
        const QColor green1(76, 217, 100), gray(142, 142, 147);
        QVERIFY(testing::pixelsNear(shot, label(1), scale, gray, 20) > 10);
        // The marked tab must show no green at all; the gray count alone would also pass if the
        // gray label were drawn over a green one.
        QCOMPARE(testing::pixelsNear(shot, label(1), scale, green1, 20), 0);
        QVERIFY(testing::pixelsNear(shot, label(2), scale, green1, 20) > 10);
    }
};

} // namespace platform

QTEST_MAIN(platform::TestStockWidgets)
#include "test_stock_widgets.moc"
