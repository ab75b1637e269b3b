/*
 * Draws two widgets that take no mouse buttons: a bar filled in proportion to a value, and a
 * picture stretched over its rectangle. The bar keeps its value within 0..1 both at construction
 * and in setValue, so painting can use it directly as a share of the width.
 */
#include "progress.h"

#include <QPainter>

namespace platform {

ProgressBar::ProgressBar(const WidgetShared& shared, const ProgressOptions& o)
    : Widget(shared, Kind::Progress, o.name, o.caption,
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o)
    , _value(qBound<qreal>(0, o.value, 1)) {
    setAcceptedMouseButtons(Qt::NoButton);
}

// A requested height is ignored; the height is one theme frame whatever the options say.
QSizeF ProgressBar::fit(std::optional<qreal> width, std::optional<qreal>,
                        const QSizeF& parentInner) const {
    return {width.value_or(parentInner.width()), theme().widgetFrameSize};
}

void ProgressBar::setValue(qreal value) {
    _value = qBound<qreal>(0, value, 1);
    update();
}

QString ProgressBar::shownCaption() const {
    // The formatter runs on each call, and so on each paint, with the clamped value.
    return _o.formatter ? _o.formatter(_value) : caption();
}

void ProgressBar::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const Theme& t = theme();
    const ThemeSheets& s = sheets();
    const QRectF r = boundingRect();
    const QColor track = tintOr(_o.color);
    drawThreeSlice(p, r, s.frame(t.Frame_Progress_L, track), s.frame(t.Frame_Progress_M, track),
                   s.frame(t.Frame_Progress_R, track));
    if (_value > 0) {
        const QColor fill = shared().themeColor;
        p->save();
        // The fill is laid out at full width and then clipped, so its end pieces keep their shape:
        // at 0.25 a 200-point bar shows the fill's first 50 points.
        p->setClipRect(QRectF(r.left(), r.top(), r.width() * _value, r.height()));
        drawThreeSlice(p, r, s.frame(t.Frame_ProgressBar_L, fill),
                       s.frame(t.Frame_ProgressBar_M, fill), s.frame(t.Frame_ProgressBar_R, fill));
        p->restore();
    }
    const QString text = shownCaption();
    if (!text.isEmpty()) {
        const QFont font = widgetFont(_o.fontSize);
        // The shadow goes first, one point right and down, so the caption lies over it.
        drawCaption(p, r.translated(1, 1), text, font, t.EmbossColorLow, TextAlign::Center);
        drawCaption(p, r, text, font, _o.textColor.value_or(t.WidgetTextColor), TextAlign::Center);
    }
}

FramedImage::FramedImage(const WidgetShared& shared, const ImageOptions& o, QImage image)
    : Widget(shared, Kind::Image, o.name, QString(),
             {o.x, o.y, o.width, o.height, o.scale, o.layout, o.newLine, o.marginTop})
    , _o(o)
    , _image(std::move(image)) {
    setAcceptedMouseButtons(Qt::NoButton);
}

QSizeF FramedImage::fit(std::optional<qreal> width, std::optional<qreal> height,
                        const QSizeF&) const {
    // Pixels divided by the device pixel ratio: a 200 x 100 picture at ratio 2 measures 100 x 50
    // points.
    const QSizeF own = _image.deviceIndependentSize();
    return {width.value_or(own.width()), height.value_or(own.height())};
}

void FramedImage::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = boundingRect();
    drawBorder(p, r, _o.border, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(r, _image);
    drawBorder(p, r, _o.border, false);
}

} // namespace platform
