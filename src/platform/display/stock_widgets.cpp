/*
 * Draws a tab bar, a picker wheel and a spinner as scene items, and builds them on request. Tabs,
 * columns and rows count from 1, which leaves 0 to mean none. The tab bar and the wheel each
 * compute their rectangles in one local helper that both painting and hit testing use, so a touch
 * meets what is drawn. Input and timer steps only change state and ask for a repaint; the wheel
 * carries its drag offset from press through move to release.
 */
#include "stock_widgets.h"

#include "platform/timer.h"

#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace platform {

namespace {
const QColor Hairline(200, 200, 200);
constexpr qreal DragThreshold = 6;

QGraphicsItem* parentOr(Group* parent, Display& display) {
    return parent ? static_cast<QGraphicsItem*>(parent) : display.layer(Display::Layer::Base);
}
} // namespace

// ---- TabBar -------------------------------------------------------------------------------------

TabBar::TabBar(Display& display, const TabBarOptions& o)
    : DisplayObject(parentOr(o.parent, display))
    , _width(o.width) {
    setPos(o.left, o.top);
    for (const Tab& tab : o.tabs) {
        _tabs.push_back({tab, display.loadImage(tab.icon), display.loadImage(tab.iconSelected)});
        // The size after the push is this tab's number from 1. The first tab flagged as selected
        // wins: with tabs 2 and 3 flagged, 2 is marked.
        if (tab.selected && !_selected) _selected = int(_tabs.size());
    }
}

QRectF TabBar::localTabRect(int index) const {
    // Four tabs on a width of 320 are 80 wide, so tab 3 starts at 160. An empty bar must not
    // divide by zero.
    const qreal w = _tabs.empty() ? _width : _width / qreal(_tabs.size());
    return {(index - 1) * w, 0, w, Height};
}

QRectF TabBar::tabRect(int index) const {
    if (index < 1 || index > count()) return {};
    return mapRectToScene(localTabRect(index));
}

void TabBar::setSelected(int index, bool runAction) {
    if (index < 1 || index > count()) return;
    _selected = index;
    update();
    if (!runAction) return;
    // The mark is already set when the action runs, so the action sees the new index. It is called
    // through a copy, which keeps the function alive even if the action removes the bar.
    const Tab& tab = _tabs[index - 1].tab;
    if (auto action = tab.onPress) action({index, tab.id, tab.label});
}

void TabBar::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = boundingRect();
    p->fillRect(r, QColor(250, 250, 250));
    p->setPen(QPen(Hairline, 0.5));
    p->drawLine(r.topLeft(), r.topRight());
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 1; i <= count(); ++i) {
        const Entry& e = _tabs[i - 1];
        const bool marked = i == _selected;
        const QRectF tr = localTabRect(i);
        // A selected picture that did not load falls back to the normal one.
        const QImage& icon = marked && !e.marked.isNull() ? e.marked : e.normal;
        const QSizeF is = e.tab.iconSize;
        if (!icon.isNull())
            p->drawImage(
                QRectF(tr.center().x() - is.width() / 2, tr.top() + 3, is.width(), is.height()),
                icon);
        p->setFont(Display::font(e.tab.fontSize, e.tab.bold));
        p->setPen(marked ? e.tab.labelColorSelected : e.tab.labelColor);
        // The label gets the height left under the icon: an icon 34 high leaves 52 - 3 - 34 = 15
        // points.
        p->drawText(
            QRectF(tr.left(), tr.top() + 3 + is.height(), tr.width(), Height - 3 - is.height()),
            Qt::AlignHCenter | Qt::AlignTop, e.tab.label);
    }
}

void TabBar::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    // Neighbouring tabs share an edge and both rectangles contain it; the first match gives it to
    // the left tab.
    for (int i = 1; i <= count(); ++i)
        if (localTabRect(i).contains(event->pos())) {
            setSelected(i, true);
            return;
        }
}

// ---- PickerWheel --------------------------------------------------------------------------------

PickerWheel::PickerWheel(Display& display, const PickerWheelOptions& o)
    : DisplayObject(parentOr(o.parent, display))
    , _width(o.width)
    , _fontSize(o.fontSize) {
    setPos(o.left, o.top);
    qreal fixed = 0;
    int shares = 0;
    for (const PickerColumn& c : o.columns) {
        fixed += c.width;
        shares += c.width > 0 ? 0 : 1;
    }
    // Columns without a width split what the fixed ones leave: on a width of 320 with 120 fixed,
    // two such columns get 100 each. If the fixed widths use up everything, the share is 0, not
    // negative.
    const qreal share = shares ? qMax<qreal>(0, _width - fixed) / shares : 0;
    qreal left = 0;
    for (const PickerColumn& c : o.columns) {
        Column col{c, left, c.width > 0 ? c.width : share, 1, 0};
        // The upper bound stays at 1 for a column without labels, so the range is never reversed.
        col.selected = qBound(1, c.startIndex, qMax(1, int(c.labels.size())));
        _columns.push_back(col);
        left += col.width;
    }
}

int PickerWheel::selectedRow(int column) const {
    // An empty column still stores 1 as its selected row, so it has to be caught here;
    // selectedLabel() relies on the 0 to avoid indexing an empty list.
    if (column < 1 || column > columnCount() || _columns[column - 1].given.labels.isEmpty())
        return 0;
    return _columns[column - 1].selected;
}

QString PickerWheel::selectedLabel(int column) const {
    const int row = selectedRow(column);
    return row ? _columns[column - 1].given.labels[row - 1] : QString();
}

void PickerWheel::setSelectedRow(int column, int row) {
    if (column < 1 || column > columnCount()) return;
    Column& c = _columns[column - 1];
    c.selected = qBound(1, row, qMax(1, int(c.given.labels.size())));
    // Clearing the offset puts the chosen row exactly in the middle band.
    c.drag = 0;
    update();
}

QRectF PickerWheel::localRowRect(int column, int row) const {
    const Column& c = _columns[column - 1];
    // The chosen row starts at (222 - 40) / 2 = 91. With row 3 chosen, row 5 lies 80 lower, at
    // 171, and a drag shifts the whole column. The column number is not checked here, so callers
    // must pass a valid one.
    const qreal middle = (Height - RowHeight) / 2;
    return {c.left, middle + (row - c.selected) * RowHeight + c.drag, c.width, RowHeight};
}

QRectF PickerWheel::rowRect(int column, int row) const {
    if (column < 1 || column > columnCount()) return {};
    return mapRectToScene(localRowRect(column, row));
}

void PickerWheel::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = boundingRect();
    p->fillRect(r, QColor(250, 250, 250));
    const QRectF band(0, (Height - RowHeight) / 2, _width, RowHeight);
    p->fillRect(band, QColor(235, 235, 240));
    p->setPen(QPen(Hairline, 0.5));
    p->drawLine(band.topLeft(), band.topRight());
    p->drawLine(band.bottomLeft(), band.bottomRight());
    p->drawLine(r.topLeft(), r.topRight());
    p->save();
    // Rows at the top and bottom may reach past the wheel; the clip cuts them off, and restore()
    // lifts it again.
    p->setClipRect(r);
    p->setFont(Display::font(_fontSize));
    for (int ci = 1; ci <= columnCount(); ++ci) {
        const Column& c = _columns[ci - 1];
        for (int row = 1; row <= int(c.given.labels.size()); ++row) {
            const QRectF rr = localRowRect(ci, row);
            if (!rr.intersects(r)) continue;
            // Rows fade towards the edges, as on a turning drum.
            const qreal distance = qAbs(rr.center().y() - r.center().y()) / (Height / 2);
            QColor colour(Qt::black);
            // A row 80 points from the middle has distance 80 / 111, about 0.72, and so an alpha
            // of about 0.39. The lower bound matters for rows whose centre lies beyond the edge,
            // where the formula drops below 0.15.
            colour.setAlphaF(qBound<qreal>(0.15, 1 - distance * 0.85, 1));
            p->setPen(colour);
            p->drawText(rr.adjusted(8, 0, -8, 0), int(toQt(c.given.align)),
                        c.given.labels[row - 1]);
        }
    }
    p->restore();
}

int PickerWheel::columnAt(qreal x) const {
    for (int i = 1; i <= columnCount(); ++i) {
        const Column& c = _columns[i - 1];
        // The right edge is excluded, so a shared edge belongs to the column on its right.
        if (x >= c.left && x < c.left + c.width) return i;
    }
    return 0;
}

void PickerWheel::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    _active = columnAt(event->pos().x());
    _pressPos = event->pos();
    _dragging = false;
}

void PickerWheel::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!_active) return;
    const qreal dy = event->pos().y() - _pressPos.y();
    // Once past the threshold the gesture stays a drag, even if the finger returns to where it
    // started, so its release is not taken for a tap.
    if (qAbs(dy) > DragThreshold) _dragging = true;
    if (_dragging) {
        _columns[_active - 1].drag = dy;
        update();
    }
}

void PickerWheel::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const int column = std::exchange(_active, 0);
    if (!column) return;
    Column& c = _columns[column - 1];
    // Dragging down brings earlier rows to the middle: 50 points round to one row of 40, so row 5
    // gives way to row 4. The setter clamps a drag past either end.
    if (_dragging) {
        // Settle on the row nearest to the middle band.
        setSelectedRow(column, c.selected - qRound(c.drag / RowHeight));
        return;
    }
    for (int row = 1; row <= int(c.given.labels.size()); ++row)
        if (localRowRect(column, row).contains(event->pos())) {
            // Choosing a row moves the rectangles of the whole column, so the search must end
            // here.
            setSelectedRow(column, row);
            return;
        }
}

// ---- Spinner ------------------------------------------------------------------------------------

Spinner::Spinner(Display& display, const SpinnerOptions& o)
    : DisplayObject(parentOr(o.parent, display))
    , _display(display)
    , _size(o.width, o.height)
    , _color(o.color) {
    setPos(o.left, o.top);
}

Spinner::~Spinner() = default;

void Spinner::start() {
    // A second start keeps the running timer and its rhythm.
    if (isSpinning()) return;
    _timer = std::make_unique<Timer>(_display.clock(), StepMs, 0, [this](int) {
        // Twelve steps of 80 ms make one turn in 960 ms.
        _step = (_step + 1) % 12;
        update();
    });
}

void Spinner::stop() {
    // The step is kept, so a later start goes on from the same spoke.
    _timer.reset();
}

bool Spinner::isSpinning() const {
    return _timer && _timer->isActive();
}

void Spinner::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const qreal side = qMin(_size.width(), _size.height());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(boundingRect().center());
    for (int i = 0; i < 12; ++i) {
        // The spoke at the step is the brightest; those behind it fade out.
        const int behind = (_step - i + 12) % 12;
        QColor colour = _color;
        // The alpha falls from 1 at the step to about 0.22 for the spoke 11 behind it.
        colour.setAlphaF(1 - behind / 12.0 * 0.85);
        p->setPen(QPen(colour, side * 0.08, Qt::SolidLine, Qt::RoundCap));
        // Taking off 90 degrees puts spoke 0 at the top; as y grows downwards, the numbers run
        // clockwise and spoke 3 points right.
        const qreal angle = qDegreesToRadians(i * 30.0 - 90);
        const QPointF dir(qCos(angle), qSin(angle));
        // For a side of 40 a spoke runs from 8.8 to 18 points off the centre. Its round cap adds
        // 1.6, which stays within the half side of 20.
        p->drawLine(dir * side * 0.22, dir * side * 0.45);
    }
    p->restore();
}

TabBar* StockWidgets::newTabBar(const TabBarOptions& options) {
    return new TabBar(_display, options);
}

PickerWheel* StockWidgets::newPickerWheel(const PickerWheelOptions& options) {
    return new PickerWheel(_display, options);
}

Spinner* StockWidgets::newSpinner(const SpinnerOptions& options) {
    auto* spinner = new Spinner(_display, options);
    spinner->start();
    return spinner;
}

} // namespace platform
