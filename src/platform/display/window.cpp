/*
 * Draws a themed frame and sets the widgets inside it in rows. innerRect() takes the margin and
 * the title band off the bounds, and layout() fills what remains, reading the widgets through
 * children(). adopt() and forget() only keep that list, so places change with the next layout()
 * call. paint() works from back to front: shadow, frame, icon, caption.
 */
#include "window.h"

#include "text_layout.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace platform {

Window::Window(const WidgetShared& shared, const WindowOptions& o, Kind kind)
    : Widget(shared, kind, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o) {}

qreal Window::titleBandHeight() const {
    return _o.titleBar ? theme().widgetFrameSize : 0;
}

// The title band adds to the top margin: a 200 by 100 window with margin 10 and a band of 40
// leaves 180 by 40, starting 50 below the top.
QRectF Window::innerRect() const {
    const QRectF all = boundingRect();
    return all.adjusted(_o.margin, titleBandHeight() + _o.margin, -_o.margin, -_o.margin);
}

QSizeF Window::fit(std::optional<qreal> width, std::optional<qreal> height,
                   const QSizeF& parentInner) const {
    return {width.value_or(parentInner.width()), height.value_or(parentInner.height())};
}

QList<Widget*> Window::children() const {
    QList<Widget*> out;
    for (const auto& c : _children)
        if (c && c->scene()) out << c.data();
    return out;
}

// Entries whose widget is deleted or out of the scene are dropped first, so a child must be in the
// scene by the time the next one is adopted.
void Window::adopt(Widget* child) {
    _children.removeIf([](const QPointer<Widget>& c) { return c.isNull() || !c->scene(); });
    _children << child;
    child->_window = this;
}

void Window::forget(Widget* child) {
    _children.removeAll(child);
}

void Window::layout() {
    const QRectF inner = innerRect();
    const qreal gap = _o.spacing;
    qreal rowTop = inner.top();
    qreal rowBottom = inner.top();
    qreal cursor = inner.left();
    bool rowEmpty = true;
    bool rowClosed = false; // a widget with a fixed horizontal place has its row to itself
    auto newRow = [&] {
        // An empty row is reused, so a first widget that asks for a new line leaves no gap above
        // it.
        if (!rowEmpty) rowTop = rowBottom + gap;
        cursor = inner.left();
        rowEmpty = true;
        rowClosed = false;
    };
    for (Widget* child : children()) {
        const Placement& pl = child->placement();
        if (!pl.layout) continue;
        const QSizeF s = child->shownSize();
        const bool fixedX = !pl.x.isAuto();
        // With inner.left() 10, inner.right() 310 and a gap of 4, three widgets 100 wide would
        // start at 10, 114 and 218; the third would end at 318, so it opens a new row at 10. The
        // 0.01 absorbs rounding when a row fits exactly. A widget too wide for an empty row stays
        // in it.
        if (pl.newLine || fixedX || rowClosed ||
            (!rowEmpty && cursor + s.width() > inner.right() + 0.01))
            newRow();
        const qreal top = rowTop + pl.marginTop;
        const qreal x = fixedX ? *pl.x.place(inner.left(), inner.width(), s.width()) : cursor;
        const qreal y = pl.y.place(inner.top(), inner.height(), s.height()).value_or(top);
        child->setPos(x, y);
        // The lowest edge so far counts, so a short widget after a tall one does not pull the next
        // row up.
        rowBottom = qMax(rowBottom, y + s.height());
        cursor = x + s.width() + gap;
        rowEmpty = false;
        rowClosed = fixedX;
    }
}

void Window::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const Theme& t = theme();
    const QRectF r = boundingRect();
    // Drawn before the frame alpha is tested, so a window with an invisible frame can still show
    // its shadow.
    if (_o.shadow) {
        // The theme's panel colour, or black at the shadow alpha when it names none.
        const QColor panel = t.WindowShadowColor.value_or(
            QColor(0, 0, 0, qRound(255 * qBound<qreal>(0, t.WindowShadowAlpha, 1))));
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(panel);
        p->drawRoundedRect(r.translated(t.WindowShadowOffset, t.WindowShadowOffset),
                           t.WindowShadowCornerSize, t.WindowShadowCornerSize);
        p->restore();
    }
    if (t.WindowFrameAlpha <= 0) return;
    p->save();
    p->setOpacity(p->opacity() * t.WindowFrameAlpha);
    const QColor tint = tintOr(_o.color);
    const ThemeSheets& s = sheets();
    const int top[3] = {t.Frame_Win_TL, t.Frame_Win_T, t.Frame_Win_TR};
    const int mid[3] = {t.Frame_Win_L, t.Frame_Win_BG, t.Frame_Win_R};
    const int bottom[3] = {t.Frame_Win_BL, t.Frame_Win_B, t.Frame_Win_BR};
    const QPixmap frames[9] = {
        s.frame(top[0], tint),    s.frame(top[1], tint),    s.frame(top[2], tint),
        s.frame(mid[0], tint),    s.frame(mid[1], tint),    s.frame(mid[2], tint),
        s.frame(bottom[0], tint), s.frame(bottom[1], tint), s.frame(bottom[2], tint)};
    drawNineSlice(p, r, frames, t.widgetFrameSize);
    if (_o.titleBar && _o.icon) {
        const QPixmap icon = s.icon(_o.icon);
        const qreal side = t.WindowIconSize;
        const QPointF centre(t.widgetFrameSize / 2 + t.WindowIconOffsetX,
                             t.widgetFrameSize / 2 + t.WindowCaptionOffsetY);
        if (!icon.isNull())
            p->drawPixmap(QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), icon,
                          QRectF(icon.rect()));
    }
    if (_o.titleBar && !caption().isEmpty()) {
        QFont f = Display::font(_o.captionSize > 0 ? _o.captionSize : t.WindowFontSize, true);
        f.setFamily(t.WindowCaptionFont);
        const QRectF band(r.left(), r.top() + t.WindowCaptionOffsetY, r.width(), t.widgetFrameSize);
        // Cut to the band, so that a caption from outside of any length costs one short line.
        const QString shown = cutToFit(caption(), f, band.width());
        p->setFont(f);
        p->setPen(t.WindowCaptionColor2);
        // The second colour goes first, one point right and down, so the caption proper lies over
        // it.
        p->drawText(band.translated(1, 1), Qt::AlignCenter, shown);
        p->setPen(t.WindowCaptionColor1);
        p->drawText(band, Qt::AlignCenter, shown);
    }
    p->restore();
}

void Window::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept(); // a window keeps touches from what lies below it
    if (_o.onPress) _o.onPress({name(), 0, event->scenePos()});
}

} // namespace platform
