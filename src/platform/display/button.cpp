/*
 * Sizes and paints plain, shape and square buttons and turns press and release into handler calls.
 * Plain and shape buttons differ in their background but share paintContent(), which places icon
 * and caption as one block. The caption helpers build on each other: contentRect() and iconPart()
 * give the free width, captionFont() shrinks the font to it, and shownCaption() cuts what is still
 * too long. The mouse events set _pressed, which the paint methods read.
 */
#include "button.h"

#include "text_layout.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

Button::Button(const WidgetShared& shared, Kind kind, const ButtonOptions& o)
    : Widget(shared, kind, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o) {}

QSizeF Button::fit(std::optional<qreal> width, std::optional<qreal> height,
                   const QSizeF& parentInner) const {
    const Theme& t = theme();
    const qreal frame = t.widgetFrameSize;
    // A square button ignores both requested sizes, and a plain one ignores the height; only a
    // shape button takes its height from the caller.
    if (kind() == Kind::SquareButton) return {frame, frame};
    const qreal h = kind() == Kind::ShapeButton ? height.value_or(frame) : frame;
    if (width) return {*width, h};
    // An "auto" button is no wider than its parent; its caption is then cut to fit, so a
    // caption is measured only as far as the parent's width.
    const qreal iconPart = _o.icon ? t.ButtonIconSize + t.MarginX : 0;
    // With a frame of 40, MarginX 6 and an icon of 20, extra is 26 + 2 * (6 + 10) = 58. A caption
    // 50 wide then gives a button of 108, or of 100 in a parent 100 wide.
    const qreal extra = iconPart + 2 * (t.MarginX + frame / 4);
    const QFontMetricsF metrics(widgetFont(_o.fontSize));
    const qreal text = parentInner.width() > 0
                           ? advanceUpTo(caption(), metrics, parentInner.width() - extra)
                           : metrics.horizontalAdvance(caption());
    // At least one frame wide, even with an empty caption, unless the parent is narrower still. A
    // parent width of 0 or less sets no limit.
    const qreal autoWidth = qMax(frame, text + extra);
    return {parentInner.width() > 0 ? qMin(autoWidth, parentInner.width()) : autoWidth, h};
}

void Button::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = boundingRect();
    switch (kind()) {
    case Kind::ShapeButton:
        paintShape(p, r);
        break;
    case Kind::SquareButton:
        paintSquare(p, r);
        break;
    default:
        paintPlain(p, r);
        break;
    }
}

void Button::paintPlain(QPainter* p, const QRectF& r) {
    const Theme& t = theme();
    const QColor tint = tintOr(_o.color);
    const ThemeSheets& s = sheets();
    if (_pressed)
        drawThreeSlice(p, r, s.frame(t.Frame_ButtonDown_L, tint),
                       s.frame(t.Frame_ButtonDown_M, tint), s.frame(t.Frame_ButtonDown_R, tint));
    else
        drawThreeSlice(p, r, s.frame(t.Frame_Button_L, tint), s.frame(t.Frame_Button_M, tint),
                       s.frame(t.Frame_Button_R, tint));
    paintContent(p, r);
}

void Button::paintShape(QPainter* p, const QRectF& r) {
    // Without a pressed colour of its own, the button darkens its normal fill while held.
    const QColor fill =
        _pressed ? _o.pressedColor.value_or(tintOr(_o.color).darker(130)) : tintOr(_o.color);
    p->save();
    const Border& b = _o.border;
    const qreal line = b.kind == Border::Kind::Normal ? b.width : 0;
    // While held, the outline takes the fill's colour but keeps its width, so the shape doesn't
    // change size.
    p->setPen(line > 0 ? QPen(_pressed ? fill : b.color, line) : QPen(Qt::NoPen));
    p->setBrush(fill);
    // A pen is centred on its path, so the rectangle shrinks by half the line: a 2-point outline
    // is inset by 1 and ends exactly at the edge of r. The corner radius applies without an
    // outline too.
    p->drawRoundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), b.corner, b.corner);
    p->restore();
    paintContent(p, r);
}

void Button::paintSquare(QPainter* p, const QRectF& r) {
    const Theme& t = theme();
    const QPixmap frame = sheets().frame(_pressed ? t.Frame_SquareButtonDown : t.Frame_SquareButton,
                                         tintOr(_o.color));
    if (!frame.isNull()) p->drawPixmap(r, frame, QRectF(frame.rect()));
    const QPixmap icon = sheets().icon(_o.icon);
    if (!icon.isNull()) {
        const qreal side = t.ButtonIconSize;
        p->drawPixmap(QRectF(r.center() - QPointF(side, side) / 2, QSizeF(side, side)), icon,
                      QRectF(icon.rect()));
    }
}

qreal Button::iconPart() const {
    const Theme& t = theme();
    // An icon number for which the sheet has no picture takes no room, and an icon without a
    // caption needs no margin beside it.
    const bool icon = _o.icon && !sheets().icon(_o.icon).isNull();
    return icon ? t.ButtonIconSize + (caption().isEmpty() ? 0 : t.MarginX) : 0;
}

QRectF Button::contentRect(const QRectF& r) const {
    // The same padding that fit() adds on both sides, so that a button sized to its caption has
    // just enough room for it. Change both together.
    const qreal pad = theme().MarginX + theme().widgetFrameSize / 4;
    return r.adjusted(pad, 0, -pad, 0);
}

qreal Button::captionWidth() const {
    return contentRect(boundingRect()).width() - iconPart();
}

// A caption wider than the button is drawn smaller, down to MinCaptionShare of its size.
QFont Button::captionFont() const {
    QFont font = widgetFont(_o.fontSize);
    const qreal available = captionWidth();
    // Beyond available / MinCaptionShare the share is the least: no need to measure further.
    const qreal advance =
        available > 0 ? advanceUpTo(caption(), QFontMetricsF(font), available / MinCaptionShare)
                      : 0;
    if (advance > available && available > 0) {
        // With 90 points available and an advance of 100, a 20-pixel font becomes 18 pixels. An
        // advance of 120 or more reaches the least share, 0.75, and gives 15 pixels. The pixel
        // size is rounded down, but kept at 1 or more because Qt rejects a size of 0.
        const qreal share = qMax(MinCaptionShare, available / advance);
        font.setPixelSize(qMax(1, int(font.pixelSize() * share)));
    }
    return font;
}

QString Button::shownCaption() const {
    // No caption is painted on a square button, so there is no width to cut it to.
    if (kind() == Kind::SquareButton) return caption();
    return cutToFit(caption(), captionFont(), captionWidth());
}

// The icon and caption of plain and shape buttons, side by side, placed by the alignment.
void Button::paintContent(QPainter* p, const QRectF& r) {
    const Theme& t = theme();
    const QFont font = captionFont();
    const QPixmap icon = _o.icon ? sheets().icon(_o.icon) : QPixmap();
    const qreal iconPart = this->iconPart();
    const QRectF inner = contentRect(r);
    const QString shown = shownCaption();
    const qreal textWidth =
        qMin(QFontMetricsF(font).horizontalAdvance(shown), inner.width() - iconPart);
    // Icon and caption are aligned as one block. If inner starts at 10 and is 180 wide, an icon
    // part of 26 and a text of 54 total 80, so centring puts the icon at 60 and the text at 86.
    const qreal total = iconPart + textWidth;
    qreal left = inner.left();
    if (_o.textAlign == TextAlign::Center)
        left = inner.left() + (inner.width() - total) / 2;
    else if (_o.textAlign == TextAlign::Right)
        left = inner.right() - total;
    if (!icon.isNull()) {
        const qreal side = t.ButtonIconSize;
        p->drawPixmap(QRectF(left, r.center().y() - side / 2, side, side), icon,
                      QRectF(icon.rect()));
    }
    // The block is already placed, so the caption is left-aligned inside its own box.
    drawCaption(p, QRectF(left + iconPart, r.top(), textWidth + 1, r.height()), shown, font,
                _o.textColor.value_or(t.ButtonTextColor), TextAlign::Left);
}

void Button::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    _pressed = true;
    update();
    if (_o.onPress) {
        // Called through a copy, so that the function being run is not a member of this button.
        // The state and the repaint come first, since the handler may run any code.
        auto handler = _o.onPress;
        handler({name(), 0, event->scenePos()});
    }
}

void Button::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // A release without a press before it runs no handler.
    if (!_pressed) return;
    _pressed = false;
    update();
    // The handler may destroy this button: take what it needs first.
    auto handler = _o.onRelease;
    if (handler) handler({name(), 0, event->scenePos()});
}

} // namespace platform
