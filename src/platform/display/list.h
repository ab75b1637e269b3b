#pragma once

#include "widget.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

// One row of a list.
struct ListRow {
    QString caption;
    QString id;
    std::optional<QColor> textColor; // the list's text colour when absent
    std::optional<QColor> bgColor;   // the theme's row background when absent (alpha counts)
    bool selectable = true;          // false for headers: a tap chooses nothing
    int iconL = 0;                   // icon numbers of the icon sheet, 0 for none
    int iconR = 0;
    QVariant payload; // whatever the caller keeps with the row
};

// The rows a list shows; a list of rows with a parent list makes the widget show its own back
// button, which goes back to the parent list.
struct RowList {
    std::vector<ListRow> rows;
    std::shared_ptr<const RowList> parentList;
};

// What a list reports when a row is chosen (or its right icon pressed).
struct ListEvent {
    QString name;                        // the list widget's name
    ListRow row;                         // the row
    int index = 0;                       // its position in the shown rows, from 1
    std::shared_ptr<const RowList> list; // the rows shown
};
using ListHandler = std::function<void(const ListEvent&)>;

enum class Scrollbar { Auto, Always, Never };
enum class Slide { None, Left, Right };

struct ListOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "top";
    Measure width = "100%";
    Measure height = "100%";
    qreal scale = 1;
    QString caption; // the title row; none when empty
    std::vector<ListRow> rows;
    std::shared_ptr<const RowList> parentList;
    std::optional<QColor> color;     // tint of the frames and row backgrounds
    std::optional<QColor> textColor; // the theme's list text colour when absent
    qreal fontSize = 0;
    qreal rowHeight = 0; // one frame when 0
    Scrollbar scrollbar = Scrollbar::Auto;
    Border border;
    ListHandler onSelect;    // a row was chosen
    ListHandler onIconPress; // the right icon of a row was pressed (nothing is chosen)
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A list of rows under an optional title row. A tap on a selectable row marks it (flat in
// the theme's selected-row colour) and reports it a moment later; header rows choose nothing;
// a tap within the right icon's zone (ListIconSize + a quarter frame + MarginX from the right
// edge) counts as a press on the icon. Rows scroll by drag and slide left or right when the
// list changes them.
class ListWidget : public Widget {
public:
    static constexpr int SelectDelayMs = 50;
    static constexpr int SlideMs = 250;

    // A list; the kit makes it.
    ListWidget(const WidgetShared& shared, const ListOptions& options);

    // The rows shown.
    std::shared_ptr<const RowList> rows() const { return _shown; }
    // Shows other rows, sliding them in from the right (Left) or the left (Right).
    void setRows(std::shared_ptr<const RowList> rows, Slide slide = Slide::None);
    // The marked row's position, from 1; 0 when none is marked.
    int selectedIndex() const { return _selected; }
    // Row n (from 1) of the shown rows in content points, as scrolled; empty for other numbers.
    QRectF rowRect(int n) const;
    // The list's own back button in content points; empty when it is not shown.
    QRectF backButtonRect() const;
    // The width of the zone at a row's right edge that belongs to its right icon.
    qreal iconZoneWidth() const;
    // How far the rows are scrolled, in points.
    qreal scrollOffset() const { return _scroll; }
    // The title as drawn (cut when it does not fit its band).
    QString shownCaption() const override;

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    qreal rowHeight() const;
    qreal bandHeight() const;
    QRectF titleRect() const;
    QRectF rowsArea() const;
    qreal maxScroll(const RowList& list) const;
    QRectF localRowRect(int n, qreal scroll) const;
    int rowAt(const QPointF& p) const;
    void paintRows(QPainter* p, const RowList& list, qreal scroll, qreal dx, int selected);
    void tapRow(int index, const QPointF& p);

    ListOptions _o;
    std::shared_ptr<const RowList> _shown;
    std::shared_ptr<const RowList> _leaving; // slides out while _shown slides in
    qreal _leavingScroll = 0;
    int _leavingSelected = 0;
    qreal _slide = 1; // progress of the slide, 1 when none runs
    Slide _direction = Slide::None;
    quint64 _slideId = 0;
    qreal _scroll = 0;
    int _selected = 0;
    int _pressedRow = 0;
    bool _backPressed = false;
    bool _dragging = false;
    QPointF _pressPos;
    qreal _pressScroll = 0;
};

} // namespace platform
