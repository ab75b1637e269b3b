/*
 * Draws a column of rows under an optional title band and turns touches into row choices, icon
 * presses and steps back to a parent list. Painting and hit testing share the same geometry
 * helpers, which work in the widget's own coordinates and follow _shown, _scroll and the band
 * height. A press records where it began, a move may turn it into a drag that scrolls, and the
 * release decides what the touch meant. setRows swaps the list and can keep the old one in
 * _leaving, so that paint draws both until the slide ends.
 */
#include "list.h"

#include "text_layout.h"

#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>

namespace platform {

namespace {
constexpr qreal DragThreshold = 6; // points a finger moves before a tap becomes a drag
}

ListWidget::ListWidget(const WidgetShared& shared, const ListOptions& o)
    : Widget(shared, Kind::List, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o)
    , _shown(std::make_shared<RowList>(RowList{o.rows, o.parentList})) {}

// An axis without a given size takes the parent's whole inner size; the number of rows has no
// influence, since the rows scroll.
QSizeF ListWidget::fit(std::optional<qreal> width, std::optional<qreal> height,
                       const QSizeF& parentInner) const {
    return {width.value_or(parentInner.width()), height.value_or(parentInner.height())};
}

// A zero or negative option falls back to one theme frame. rowAt divides by this height, so it
// must stay above zero.
qreal ListWidget::rowHeight() const {
    return _o.rowHeight > 0 ? _o.rowHeight : theme().widgetFrameSize;
}

// Depends on the list shown, so swapping lists can move the top of rowsArea and change how far the
// rows scroll.
qreal ListWidget::bandHeight() const {
    // The title row holds the caption and, for a sub-list, the back button.
    const bool band = !caption().isEmpty() || (_shown && _shown->parentList);
    return band ? theme().widgetFrameSize : 0;
}

QRectF ListWidget::titleRect() const {
    // Centred in the band; only a back button keeps its frame free (on both sides, to stay
    // centred).
    const Theme& t = theme();
    // The margin is taken off both sides: with a 44-point frame and a back button, a 320-point
    // list leaves 232 points for the title.
    const qreal margin = _shown->parentList ? t.widgetFrameSize : t.MarginX;
    return {margin, 0, boundingRect().width() - 2 * margin, bandHeight()};
}

QString ListWidget::shownCaption() const {
    return cutToFit(caption(), widgetFont(_o.fontSize), titleRect().width());
}

QRectF ListWidget::rowsArea() const {
    return boundingRect().adjusted(0, bandHeight(), 0, 0);
}

qreal ListWidget::iconZoneWidth() const {
    const Theme& t = theme();
    return t.ListIconSize + t.widgetFrameSize / 4 + t.MarginX;
}

// Ten rows of 44 points in a 300-point area can scroll 440 - 300 = 140 points; rows that all fit
// give 0, never a negative range.
qreal ListWidget::maxScroll(const RowList& list) const {
    return qMax<qreal>(0, list.rows.size() * rowHeight() - rowsArea().height());
}

// The result is not clipped and n is not checked. With 44-point rows scrolled by 50, row 3 starts
// 2 * 44 - 50 = 38 points below the top of the area.
QRectF ListWidget::localRowRect(int n, qreal scroll) const {
    const QRectF area = rowsArea();
    return {area.left(), area.top() + (n - 1) * rowHeight() - scroll, area.width(), rowHeight()};
}

QRectF ListWidget::rowRect(int n) const {
    if (n < 1 || n > int(_shown->rows.size())) return {};
    // Clipping to the area leaves the visible part of a row, so a row scrolled wholly out of view
    // gives an empty rectangle.
    return mapRectToScene(localRowRect(n, _scroll).intersected(rowsArea()));
}

QRectF ListWidget::backButtonRect() const {
    if (!_shown->parentList) return {};
    const qreal f = theme().widgetFrameSize;
    return mapRectToScene(QRectF(0, 0, f, f));
}

// Returns 0 for the title band and for the blank space below the last row. With 44-point rows and
// no scroll, a point 100 points down gives int(2.27) + 1 = row 3.
int ListWidget::rowAt(const QPointF& p) const {
    if (!rowsArea().contains(p)) return 0;
    const int n = int((p.y() - rowsArea().top() + _scroll) / rowHeight()) + 1;
    return n >= 1 && n <= int(_shown->rows.size()) ? n : 0;
}

void ListWidget::setRows(std::shared_ptr<const RowList> rows, Slide slide) {
    // A null list becomes an empty one, because the other methods read _shown without a null
    // check.
    if (!rows) rows = std::make_shared<RowList>();
    // A slide still running must stop first, or its steps would go on writing _slide for the new
    // lists.
    if (_slideId) display().cancelTransition(std::exchange(_slideId, 0));
    // The old rows, scroll and mark are saved before they are overwritten below, so the leaving
    // list slides out looking as it did.
    _leaving = slide == Slide::None ? nullptr : _shown;
    _leavingScroll = _scroll;
    _leavingSelected = _selected;
    _shown = std::move(rows);
    _scroll = 0;
    _selected = 0;
    _direction = slide;
    // A progress of 1 puts the new rows at offset 0 at once; a slide starts from 0, one full width
    // away.
    _slide = slide == Slide::None ? 1 : 0;
    prepareGeometryChange(); // the title band may come or go
    update();
    if (slide == Slide::None) return;
    // The callbacks can outlive the widget; the QPointer turns null when it is deleted, and they
    // then do nothing.
    QPointer<ListWidget> self = this;
    _slideId = display().animate(
        SlideMs,
        [self](qreal t) {
            if (self) {
                self->_slide = t;
                self->update();
            }
        },
        [self] {
            if (self) {
                self->_slideId = 0;
                self->_leaving.reset();
                self->update();
            }
        });
}

void ListWidget::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const Theme& t = theme();
    const ThemeSheets& s = sheets();
    const QRectF r = boundingRect();
    const QColor tint = tintOr(_o.color);
    drawBorder(p, r, _o.border, true);
    const QPixmap frames[9] = {s.frame(t.Frame_List_TL, tint), s.frame(t.Frame_List_T, tint),
                               s.frame(t.Frame_List_TR, tint), s.frame(t.Frame_List_L, tint),
                               s.frame(t.Frame_List_M, tint),  s.frame(t.Frame_List_R, tint),
                               s.frame(t.Frame_List_BL, tint), s.frame(t.Frame_List_B, tint),
                               s.frame(t.Frame_List_BR, tint)};
    drawNineSlice(p, r, frames, t.widgetFrameSize);

    p->save();
    // Keeps half-scrolled and sliding rows from being painted over the title band or beyond the
    // widget.
    p->setClipRect(rowsArea());
    const qreal w = r.width();
    // For Left at a quarter of the slide and a width of 320, the old rows sit at -80 and the new
    // ones at 240, edge to edge; Right mirrors both offsets.
    const qreal sign = _direction == Slide::Right ? -1 : 1;
    if (_leaving) paintRows(p, *_leaving, _leavingScroll, -sign * _slide * w, _leavingSelected);
    paintRows(p, *_shown, _scroll, sign * (1 - _slide) * w, _selected);
    p->restore();

    const qreal band = bandHeight();
    if (band > 0) {
        const QColor text = _o.textColor.value_or(t.ListItemTextColor);
        const qreal f = t.widgetFrameSize;
        drawCaption(p, titleRect(), shownCaption(), widgetFont(_o.fontSize), text,
                    TextAlign::Center);
        if (_shown->parentList) {
            const QPixmap back =
                s.frame(_backPressed ? t.Frame_List_BackButtonDown : t.Frame_List_BackButton, tint);
            if (!back.isNull()) p->drawPixmap(QRectF(0, 0, f, f), back, QRectF(back.rect()));
        }
    }
}

// Paints one list shifted sideways by dx, so the same code serves the resting, arriving and
// leaving rows. The area comes from _shown even when the list passed is the leaving one.
void ListWidget::paintRows(QPainter* p, const RowList& list, qreal scroll, qreal dx, int selected) {
    const Theme& t = theme();
    const ThemeSheets& s = sheets();
    const QColor tint = tintOr(_o.color);
    const QPixmap rowFrame = s.frame(t.Frame_List_ItemBG, tint);
    const QFont font = widgetFont(_o.fontSize);
    const qreal zone = iconZoneWidth();
    const qreal pad = t.MarginX + t.widgetFrameSize / 4;
    const QRectF area = rowsArea();
    for (int i = 1; i <= int(list.rows.size()); ++i) {
        const QRectF rr = localRowRect(i, scroll).translated(dx, 0);
        if (!rr.intersects(area)) continue;
        const ListRow& row = list.rows[i - 1];
        // The mark wins over the row's own background, which in turn replaces the theme's row
        // frame.
        if (i == selected && row.selectable) {
            QLinearGradient g(rr.topLeft(), rr.bottomLeft());
            g.setColorAt(0, t.ListItemSelectedGradient.top);
            g.setColorAt(1, t.ListItemSelectedGradient.bottom);
            p->fillRect(rr, g);
        } else if (row.bgColor) {
            p->fillRect(rr, *row.bgColor);
        } else if (!rowFrame.isNull()) {
            p->drawPixmap(rr, rowFrame, QRectF(rowFrame.rect()));
        }
        qreal left = rr.left() + pad;
        const qreal iconSide = t.ListIconSize;
        if (row.iconL) {
            const QPixmap icon = s.icon(row.iconL);
            if (!icon.isNull())
                p->drawPixmap(QRectF(left, rr.center().y() - iconSide / 2, iconSide, iconSide),
                              icon, QRectF(icon.rect()));
            // The space is taken even when the sheet has no such icon, so the captions of rows
            // with icon numbers stay aligned.
            left += iconSide + t.MarginX;
        }
        // A right icon reserves the same zone that tapRow tests, so the caption never runs into
        // the part that counts as an icon press.
        const qreal right = rr.right() - (row.iconR ? zone : pad);
        if (row.iconR) {
            const QPixmap icon = s.icon(row.iconR);
            if (!icon.isNull())
                p->drawPixmap(QRectF(rr.right() - zone + (zone - iconSide) / 2,
                                     rr.center().y() - iconSide / 2, iconSide, iconSide),
                              icon, QRectF(icon.rect()));
        }
        const QRectF textRect(left, rr.top(), right - left, rr.height());
        drawCaption(p, textRect, cutToFit(row.caption, font, textRect.width()), font,
                    row.textColor.value_or(_o.textColor.value_or(t.ListItemTextColor)),
                    TextAlign::Left);
    }
    const bool show =
        _o.scrollbar == Scrollbar::Always || (_o.scrollbar == Scrollbar::Auto && _dragging);
    const qreal most = maxScroll(list);
    if (show && most > 0) {
        const qreal viewH = area.height();
        // The bar's share of the view equals the view's share of the content: a 300-point view
        // with 140 to scroll gives 300 * 300 / 440, about 205 points. Long lists stop shrinking it
        // at 20. The division by most below relies on the check above.
        const qreal barH = qMax<qreal>(20, viewH * viewH / (viewH + most));
        const qreal barY = area.top() + (viewH - barH) * (scroll / most);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(142, 142, 147, 180));
        p->drawRoundedRect(QRectF(area.right() - 5 + dx, barY, 3, barH), 1.5, 1.5);
        p->restore();
    }
}

void ListWidget::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept(); // the list keeps every touch on it
    _pressPos = event->pos();
    _pressScroll = _scroll;
    _dragging = false;
    // The button's rectangle is in scene coordinates and the touch in local ones, so it is mapped
    // back before the test.
    _backPressed =
        !backButtonRect().isEmpty() && mapRectFromScene(backButtonRect()).contains(_pressPos);
    _pressedRow = _backPressed ? 0 : rowAt(_pressPos);
    update();
}

void ListWidget::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (_backPressed) return;
    const qreal dy = event->pos().y() - _pressPos.y();
    // Once set, the drag lasts until release, even if the finger returns to its start, so such a
    // touch chooses no row.
    if (!_dragging && qAbs(dy) > DragThreshold) _dragging = true;
    if (_dragging) {
        // Counted from the scroll at the press rather than step by step: pressed at 50 and moved
        // 30 up, dy is -30 and the scroll becomes 80, held within the list's range.
        _scroll = qBound<qreal>(0, _pressScroll - dy, maxScroll(*_shown));
        update();
    }
}

void ListWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // The touch state is read and cleared before acting, so every way out below leaves it ready
    // for the next press.
    const bool back = std::exchange(_backPressed, false);
    const bool dragged = std::exchange(_dragging, false);
    const int row = std::exchange(_pressedRow, 0);
    update();
    if (back) {
        if (_shown->parentList) setRows(_shown->parentList, Slide::Right);
        return;
    }
    // A tap needs press and release on the same row. rowAt checks against the rows shown now, so
    // the index given to tapRow is in range even if the list changed in between.
    if (!dragged && row && row == rowAt(event->pos())) tapRow(row, event->pos());
}

void ListWidget::tapRow(int index, const QPointF& p) {
    const ListRow& row = _shown->rows[index - 1];
    // The event holds a copy of the row and shares the list, so a delayed report stays valid after
    // setRows shows other rows.
    ListEvent event{name(), row, index, _shown};
    // Tested before selectable, so the right icon of a header row still reports its press.
    if (row.iconR && p.x() >= boundingRect().right() - iconZoneWidth()) {
        if (_o.onIconPress) _o.onIconPress(event);
        return;
    }
    if (!row.selectable) return;
    _selected = index;
    update();
    // The choice is reported a moment after the touch, once the marked row has been seen.
    QPointer<ListWidget> self = this;
    display().clock().schedule(SelectDelayMs, [self, event] {
        // Nothing is reported if the widget was deleted or taken out of its scene during the
        // delay.
        if (self && self->scene() && self->_o.onSelect) self->_o.onSelect(event);
    });
}

} // namespace platform
