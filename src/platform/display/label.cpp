/*
 * Sizes and paints two caption widgets that take no mouse input: Label, a single line with an
 * optional icon, cut to its width, and Text, wrapped over several lines. In both, fit() computes
 * the size from theme, font and caption, and paint() draws within the same margins. Text keeps its
 * wrapped lines in _lines, which resized() must refresh whenever caption or width changes, because
 * paint() only reads them.
 */
#include "label.h"

#include "text_layout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace platform {

Label::Label(const WidgetShared& shared, const LabelOptions& o)
    : Widget(shared, Kind::Label, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o) {
    // With no accepted buttons, presses pass through to whatever lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
}

// The height is fixed by the theme, whatever height is asked for. For a caption 50 wide, a MarginX
// of 5 and no icon the width is 50 + 10 + 1 = 61, which leaves textRect() 51, one more than the
// caption needs.
QSizeF Label::fit(std::optional<qreal> width, std::optional<qreal>, const QSizeF&) const {
    const Theme& t = theme();
    // The caption is measured only for an "auto" width: a long one costs its length.
    if (width) return {*width, t.widgetFrameSize};
    const qreal iconPart = _o.icon ? t.ButtonIconSize + t.MarginX : 0;
    const qreal text = QFontMetricsF(widgetFont(_o.fontSize)).horizontalAdvance(caption());
    return {text + iconPart + 2 * t.MarginX + 1, t.widgetFrameSize};
}

// Has to take off the same margins and icon space that fit() adds, or captions at their automatic
// width would be cut.
QRectF Label::textRect() const {
    const Theme& t = theme();
    const qreal iconPart = _o.icon ? t.ButtonIconSize + t.MarginX : 0;
    return boundingRect().adjusted(t.MarginX + iconPart, 0, -t.MarginX, 0);
}

QString Label::shownCaption() const {
    return cutToFit(caption(), widgetFont(_o.fontSize), textRect().width());
}

void Label::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const Theme& t = theme();
    drawBorder(p, boundingRect(), _o.border, true);
    if (_o.icon) {
        const QPixmap icon = sheets().icon(_o.icon);
        const qreal side = t.ButtonIconSize;
        // A missing picture leaves its space blank, since textRect() goes by the icon option
        // alone.
        if (!icon.isNull())
            p->drawPixmap(QRectF(t.MarginX, (size().height() - side) / 2, side, side), icon,
                          QRectF(icon.rect()));
    }
    drawCaption(p, textRect(), shownCaption(), widgetFont(_o.fontSize),
                _o.textColor.value_or(t.WidgetTextColor), _o.textAlign);
    drawBorder(p, boundingRect(), _o.border, false);
}

Text::Text(const WidgetShared& shared, const TextOptions& o)
    : Widget(shared, Kind::Text, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o) {
    setAcceptedMouseButtons(Qt::NoButton);
}

// Three lines at a spacing of 14 with a margin of 4 need 3 * 14 + 8 = 50. The minimum of 1.5 font
// sizes applies only to a computed height; a given one is taken as it is.
QSizeF Text::fit(std::optional<qreal> width, std::optional<qreal> height,
                 const QSizeF& parentInner) const {
    const QFont font = widgetFont(_o.fontSize);
    const QFontMetricsF metrics(font);
    const qreal w = width.value_or(parentInner.width());
    const int lines = int(wrapText(caption(), font, w - 2 * _o.margin).size());
    const qreal fitted = lines * metrics.lineSpacing() + 2 * _o.margin;
    return {w, height.value_or(qMax(fitted, 1.5 * theme().WidgetFontSize))};
}

void Text::resized() {
    // Uses the same font and margins as fit(), so at equal width the number of lines agrees with
    // the height computed there.
    _lines = wrapText(caption(), widgetFont(_o.fontSize), size().width() - 2 * _o.margin);
}

void Text::setCaption(const QString& caption) {
    // The base has to store the new caption first, because resized() wraps what caption() returns.
    Widget::setCaption(caption);
    resized();
}

void Text::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QFont font = widgetFont(_o.fontSize);
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    // Three lines of 20 in an inner height of 100 start 20 below its top. A block taller than the
    // space starts at the top and runs past the bottom.
    const QRectF inner = boundingRect().adjusted(_o.margin, _o.margin, -_o.margin, -_o.margin);
    // The block of lines is centred vertically in the text's height.
    qreal y = inner.top() + qMax<qreal>(0, (inner.height() - _lines.size() * spacing) / 2);
    p->setFont(font);
    p->setPen(_o.textColor.value_or(theme().WidgetTextColor));
    // Only the horizontal part of the alignment is used; vertically each line is centred in its
    // own strip.
    const Qt::Alignment h = toQt(_o.textAlign) & Qt::AlignHorizontal_Mask;
    for (const QString& line : _lines) {
        p->drawText(QRectF(inner.left(), y, inner.width(), spacing), int(h | Qt::AlignVCenter),
                    line);
        y += spacing;
    }
}

} // namespace platform
