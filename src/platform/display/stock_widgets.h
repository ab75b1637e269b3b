#pragma once

#include "display.h"
#include "widget.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

class Timer;

// What a tab's press action gets.
struct TabEvent {
    int index = 0; // from 1
    QString id;
    QString label;
};

struct Tab {
    QString label;
    QString id;
    QString icon;         // picture while not selected (relative paths are in the resources)
    QString iconSelected; // picture while selected
    QSizeF iconSize{34, 34};
    QColor labelColor{142, 142, 147};
    QColor labelColorSelected{76, 217, 100};
    qreal fontSize = 10;
    bool bold = true;
    std::function<void(const TabEvent&)> onPress;
    bool selected = false;
};

struct TabBarOptions {
    Group* parent = nullptr; // the display's base layer when absent
    qreal left = 0;
    qreal top = 0;
    qreal width = Display::Width;
    std::vector<Tab> tabs;
};

// The stock tab bar: equal tabs side by side, each with an icon and a label that change when
// the tab is marked. A press marks its tab and runs its action; selecting from code does the
// same when asked to, also for the tab already marked. Nothing else changes the mark.
class TabBar final : public DisplayObject {
public:
    static constexpr qreal Height = 52;

    // A tab bar; no tab is marked unless one is made selected.
    TabBar(Display& display, const TabBarOptions& options);

    // The number of tabs.
    int count() const { return int(_tabs.size()); }
    // The marked tab, from 1; 0 when none is marked.
    int selectedIndex() const { return _selected; }
    // Marks tab index (from 1) and, with runAction, runs its press action.
    void setSelected(int index, bool runAction);
    // Tab index's rectangle in content points; empty for other numbers.
    QRectF tabRect(int index) const;
    // Tab index (from 1).
    const Tab& tab(int index) const { return _tabs.at(index - 1).tab; }

    QRectF boundingRect() const override { return {0, 0, _width, Height}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

private:
    struct Entry {
        Tab tab;
        QImage normal;
        QImage marked;
    };
    QRectF localTabRect(int index) const;

    qreal _width;
    std::vector<Entry> _tabs;
    int _selected = 0;
};

struct PickerColumn {
    QStringList labels;
    int startIndex = 1; // the row chosen at first, from 1
    qreal width = 0;    // an equal share of the wheel's width when 0
    TextAlign align = TextAlign::Center;
};

struct PickerWheelOptions {
    Group* parent = nullptr;
    qreal left = 0;
    qreal top = 0;
    qreal width = Display::Width;
    qreal fontSize = 22;
    std::vector<PickerColumn> columns;
};

// The stock picker wheel: columns of texts, each turned by dragging (it settles on the nearest
// row) or by tapping a row; the row in the middle band is the chosen one.
class PickerWheel final : public DisplayObject {
public:
    static constexpr qreal Height = 222;
    static constexpr qreal RowHeight = 40;

    // A picker wheel with its columns.
    PickerWheel(Display& display, const PickerWheelOptions& options);

    // The number of columns.
    int columnCount() const { return int(_columns.size()); }
    // The chosen row of a column (both from 1); 0 for an empty or unknown column.
    int selectedRow(int column) const;
    // The chosen row's text of a column.
    QString selectedLabel(int column) const;
    // Chooses a row of a column (clamped to the rows there are).
    void setSelectedRow(int column, int row);
    // The rectangle where a row of a column is drawn now, in content points.
    QRectF rowRect(int column, int row) const;

    QRectF boundingRect() const override { return {0, 0, _width, Height}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    struct Column {
        PickerColumn given;
        qreal left = 0;
        qreal width = 0;
        int selected = 1;
        qreal drag = 0; // offset while a finger turns it
    };
    int columnAt(qreal x) const;
    QRectF localRowRect(int column, int row) const;

    qreal _width;
    qreal _fontSize;
    std::vector<Column> _columns;
    int _active = 0;
    QPointF _pressPos;
    bool _dragging = false;
};

struct SpinnerOptions {
    Group* parent = nullptr;
    qreal left = 0;
    qreal top = 0;
    qreal width = 40;
    qreal height = 40;
    QColor color{142, 142, 147};
};

// The stock activity spinner: twelve spokes whose brightest one turns while it spins.
class Spinner final : public DisplayObject {
public:
    static constexpr int StepMs = 80;

    // A spinner that stands still until started.
    Spinner(Display& display, const SpinnerOptions& options);
    ~Spinner() override;

    // Starts turning.
    void start();
    // Stops turning.
    void stop();
    // True while it turns.
    bool isSpinning() const;
    // The brightest spoke, 0..11.
    int step() const { return _step; }

    QRectF boundingRect() const override { return {0, 0, _size.width(), _size.height()}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    Display& _display;
    QSizeF _size;
    QColor _color;
    int _step = 0;
    std::unique_ptr<Timer> _timer;
};

// Makes the stock widgets on a display. They are display objects: remove them with
// Display::remove().
class StockWidgets {
public:
    // Stock widgets on a display.
    explicit StockWidgets(Display& display)
        : _display(display) {}
    // A tab bar placed by its left and top edges and its width.
    TabBar* newTabBar(const TabBarOptions& options);
    // A picker wheel.
    PickerWheel* newPickerWheel(const PickerWheelOptions& options);
    // A spinner, already turning.
    Spinner* newSpinner(const SpinnerOptions& options);

private:
    Display& _display;
};

} // namespace platform
