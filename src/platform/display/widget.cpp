/*
 * Gives the kit's widgets their common ground: reading sizes and places from text, resolving them
 * against a parent's length, and painting sliced frames, borders and captions. A Measure holds a
 * kind and a number until size or place is called; an empty result leaves the choice to the
 * caller. A widget has no size until setSize runs, after construction, because the fitting is
 * virtual.
 */
#include "widget.h"

#include <QPainter>

namespace platform {

// Case and outer blanks do not count: " 90% " becomes Percent with 90, and "-12.5" becomes Points.
// Left and top share one kind, as do right and bottom, because the axis follows from the field
// that holds the measure. Text such as "wide" falls back to Auto.
Measure::Measure(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w.isEmpty() || w == "auto")
        _kind = Kind::Auto;
    else if (w == "left" || w == "top")
        _kind = Kind::Start;
    else if (w == "center" || w == "centre")
        _kind = Kind::Center;
    else if (w == "right" || w == "bottom")
        _kind = Kind::End;
    else if (w.endsWith('%')) {
        bool ok = false;
        _value = w.chopped(1).toDouble(&ok);
        _kind = ok ? Kind::Percent : Kind::Auto;
    } else {
        bool ok = false;
        _value = w.toDouble(&ok);
        _kind = ok ? Kind::Points : Kind::Auto;
    }
}

std::optional<qreal> Measure::size(qreal innerLength) const {
    switch (_kind) {
    case Kind::Points:
        return _value;
    case Kind::Percent:
        return innerLength * _value / 100;
    default:
        return std::nullopt;
    }
}

// objectLength must be the length as shown, after scaling. For start 10, inner length 300 and an
// object of 100, Center gives 110 and End 210, while 50 percent gives 160, since a percentage
// places the near edge. An object of 400 is centred at -40, before start.
std::optional<qreal> Measure::place(qreal start, qreal innerLength, qreal objectLength) const {
    switch (_kind) {
    case Kind::Points:
        return start + _value;
    case Kind::Percent:
        return start + innerLength * _value / 100;
    case Kind::Start:
        return start;
    case Kind::Center:
        return start + (innerLength - objectLength) / 2;
    case Kind::End:
        return start + innerLength - objectLength;
    case Kind::Auto:
        break;
    }
    return std::nullopt;
}

Qt::Alignment toQt(TextAlign align) {
    switch (align) {
    case TextAlign::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TextAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Center:
        break;
    }
    return Qt::AlignCenter;
}

Widget::Widget(const WidgetShared& shared, Kind kind, QString name, QString caption,
               Placement placement)
    : _shared(shared)
    , _kind(kind)
    , _name(std::move(name))
    , _caption(std::move(caption))
    , _placement(placement) {}

void Widget::setCaption(const QString& caption) {
    _caption = caption;
    update();
}

void Widget::enable(bool on) {
    setEnabled(on);
    // Replaces whatever opacity the widget had, including one left by a fade.
    setOpacity(on ? 1 : theme().WidgetDisabledAlpha);
}

void Widget::setSize(const QSizeF& size) {
    // Must come before _size changes: the scene still needs the old bounding rectangle, which is
    // computed from _size.
    prepareGeometryChange();
    _size = size;
    resized();
}

QFont Widget::widgetFont(qreal size) const {
    QFont f = Display::font(size > 0 ? size : theme().WidgetFontSize);
    f.setFamily(theme().WidgetFont);
    return f;
}

QColor Widget::tintOr(const std::optional<QColor>& color) const {
    return color ? *color : _shared.themeColor;
}

void Widget::drawThreeSlice(QPainter* p, const QRectF& r, const QPixmap& left,
                            const QPixmap& middle, const QPixmap& right) {
    if (left.isNull() || middle.isNull() || right.isNull() || r.isEmpty()) return;
    // The caps are square frames scaled to the height; narrow widgets show part of each cap.
    const qreal cap = qMin(r.height(), r.width() / 2);
    // A target of 100 by 40 points with frames 80 pixels high gets 40-point caps and a middle of
    // 20. At 60 wide the caps shrink to 30 points and show the outer 60 pixels of their frames, so
    // they are cropped, not squeezed, and the middle is left out.
    const qreal pxPerPoint = left.height() / r.height();
    const qreal capPx = cap * pxPerPoint;
    p->drawPixmap(QRectF(r.left(), r.top(), cap, r.height()), left,
                  QRectF(0, 0, capPx, left.height()));
    if (r.width() > 2 * cap)
        p->drawPixmap(QRectF(r.left() + cap, r.top(), r.width() - 2 * cap, r.height()), middle,
                      QRectF(middle.rect()));
    p->drawPixmap(QRectF(r.right() - cap, r.top(), cap, r.height()), right,
                  QRectF(right.width() - capPx, 0, capPx, right.height()));
}

void Widget::drawNineSlice(QPainter* p, const QRectF& r, const QPixmap (&f)[9], qreal corner) {
    const qreal cx = qMin(corner, r.width() / 2);
    const qreal cy = qMin(corner, r.height() / 2);
    const qreal xs[4] = {r.left(), r.left() + cx, r.right() - cx, r.right()};
    const qreal ys[4] = {r.top(), r.top() + cy, r.bottom() - cy, r.bottom()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QPixmap& pm = f[row * 3 + col];
            const QRectF target(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            if (pm.isNull() || target.width() <= 0 || target.height() <= 0) continue;
            // Corners show the part of the frame that faces their corner.
            QRectF source(pm.rect());
            // Corners are cropped at the frame's own scale, while edges stretch along their
            // length. With 80-pixel frames, a corner of 40 and a target 60 wide, each side column
            // is 30 wide and takes 60 pixels, from x = 20 in the right one; the empty middle
            // column is skipped.
            const qreal kx = pm.width() / corner, ky = pm.height() / corner;
            if (col != 1) source.setWidth(target.width() * kx);
            if (col == 2) source.moveLeft(pm.width() - source.width());
            if (row != 1) source.setHeight(target.height() * ky);
            if (row == 2) source.moveTop(pm.height() - source.height());
            p->drawPixmap(target, pm, source);
        }
}

// Each border kind acts in one of two passes: the shadow with behind set, before the widget's body
// is painted, and the line without it, afterwards.
void Widget::drawBorder(QPainter* p, const QRectF& r, const Border& border, bool behind) {
    if (border.kind == Border::Kind::Shadow && behind) {
        QColor c(0, 0, 0, border.alpha);
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(c);
        p->drawRoundedRect(r.translated(border.offset, border.offset), border.corner,
                           border.corner);
        p->restore();
    } else if (border.kind == Border::Kind::Normal && !behind) {
        p->save();
        p->setPen(QPen(border.color, border.width));
        p->setBrush(Qt::NoBrush);
        // The pen straddles its path, so the outline moves inward by half its width to keep the
        // line within r.
        const qreal half = border.width / 2;
        p->drawRoundedRect(r.adjusted(half, half, -half, -half), border.corner, border.corner);
        p->restore();
    }
}

void Widget::drawCaption(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, TextAlign align) const {
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect.translated(0, theme().WidgetTextYOffset), int(toQt(align)), text);
}

} // namespace platform
