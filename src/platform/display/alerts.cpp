/*
 * Draws modal alerts as graphics items and reports the number of the button released on.
 * DisplayAlerts puts each new AlertBox on the alert layer and keeps a guarded pointer to it. The
 * box wraps its lines and works out its rectangles once, at construction, and painting and hit
 * testing then share those rectangles. A press followed by a release on the same button runs the
 * answer, which removes the box from the display before it calls the caller's callback.
 */
#include "alerts.h"

#include "text_layout.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace platform {

namespace {
constexpr qreal PanelWidth = 270;
constexpr qreal Padding = 16;
constexpr qreal ButtonHeight = 44;
constexpr qreal TitleSize = 17;
constexpr qreal TextSize = 13;
constexpr qreal ButtonSize = 17;
const QColor Accent(76, 217, 100);
const QColor Hairline(200, 200, 200);
const QColor PressedFill(229, 229, 234);
} // namespace

AlertBox::AlertBox(QString title, QString text, QStringList buttons, Answer answer,
                   QGraphicsItem* parent)
    : DisplayObject(parent)
    , _title(std::move(title))
    , _text(std::move(text))
    , _buttons(std::move(buttons))
    , _answer(std::move(answer)) {
    layOut();
}

void AlertBox::layOut() {
    // Lines wrap to the panel width less the padding on both sides, 270 - 32 = 238 points.
    const qreal inner = PanelWidth - 2 * Padding;
    const QFont titleFont = Display::font(TitleSize, true);
    const QFont textFont = Display::font(TextSize);
    _titleLines = _title.isEmpty() ? QStringList() : wrapText(_title, titleFont, inner);
    _textLines = _text.isEmpty() ? QStringList() : wrapText(_text, textFont, inner);
    qreal height = Padding + _titleLines.size() * QFontMetricsF(titleFont).lineSpacing() +
                   (_titleLines.isEmpty() || _textLines.isEmpty() ? 0 : 4) +
                   _textLines.size() * QFontMetricsF(textFont).lineSpacing() + Padding;
    // Two buttons stand side by side; one or more than two are stacked.
    const bool sideBySide = _buttons.size() == 2;
    // Two buttons need one row of 44 points, three need three rows, 132 points, and an alert
    // without buttons gets no row.
    const int rows = sideBySide ? 1 : int(_buttons.size());
    height += rows * ButtonHeight;
    _panel = QRectF((Display::Width - PanelWidth) / 2, (Display::Height - height) / 2, PanelWidth,
                    height);
    _buttonRects.clear();
    // The rows end flush with the panel's bottom edge. For a pair each button is 270 / 2 = 135
    // wide, so the second starts 135 points in; three stacked buttons start 0, 44 and 88 points
    // below top.
    const qreal top = _panel.bottom() - rows * ButtonHeight;
    for (int i = 0; i < _buttons.size(); ++i) {
        if (sideBySide)
            _buttonRects << QRectF(_panel.left() + i * PanelWidth / 2, top, PanelWidth / 2,
                                   ButtonHeight);
        else
            _buttonRects << QRectF(_panel.left(), top + i * ButtonHeight, PanelWidth, ButtonHeight);
    }
}

void AlertBox::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->fillRect(boundingRect(), QColor(0, 0, 0, 102));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(250, 250, 250));
    p->drawRoundedRect(_panel, 12, 12);
    p->restore();

    qreal y = _panel.top() + Padding;
    const qreal inner = PanelWidth - 2 * Padding;
    // Captures y by reference, so that the text continues where the title stopped.
    auto drawLines = [&](const QStringList& lines, const QFont& font, const QColor& color) {
        const qreal spacing = QFontMetricsF(font).lineSpacing();
        p->setFont(font);
        p->setPen(color);
        for (const QString& line : lines) {
            p->drawText(QRectF(_panel.left() + Padding, y, inner, spacing), Qt::AlignCenter, line);
            y += spacing;
        }
    };
    drawLines(_titleLines, Display::font(TitleSize, true), Qt::black);
    // The same 4-point gap that layOut() counted into the height; the two must change together.
    if (!_titleLines.isEmpty() && !_textLines.isEmpty()) y += 4;
    drawLines(_textLines, Display::font(TextSize), QColor(40, 40, 40));

    p->setFont(Display::font(ButtonSize));
    for (int i = 0; i < _buttonRects.size(); ++i) {
        const QRectF r = _buttonRects[i];
        // _pressed counts from 1 while i counts from 0.
        if (_pressed == i + 1) p->fillRect(r.adjusted(0, 0.5, 0, 0), PressedFill);
        p->setPen(QPen(Hairline, 0.5));
        p->drawLine(r.topLeft(), r.topRight());
        if (i > 0 && _buttons.size() == 2) p->drawLine(r.topLeft(), r.bottomLeft());
        p->setPen(Accent);
        p->drawText(r, Qt::AlignCenter, _buttons[i]);
    }
}

QRectF AlertBox::buttonRect(int n) const {
    if (n < 1 || n > _buttonRects.size()) return {};
    return mapRectToScene(_buttonRects[n - 1]);
}

int AlertBox::buttonAt(const QPointF& p) const {
    for (int i = 0; i < _buttonRects.size(); ++i)
        if (_buttonRects[i].contains(p)) return i + 1;
    return 0;
}

void AlertBox::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept(); // the veil swallows every touch
    // Stays 0 when the touch falls on the veil or on the text. Accepting the press makes this item
    // the mouse grabber, so the release arrives here too.
    _pressed = buttonAt(event->pos());
    update();
}

void AlertBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const int pressed = std::exchange(_pressed, 0);
    update();
    // Pressing button 1 and lifting over button 2 or the veil answers nothing, and the alert stays
    // open.
    if (pressed && buttonAt(event->pos()) == pressed && _answer) {
        // Moved into a local because the call removes this box, and the function must not depend
        // on a member of it while it runs.
        auto answer = std::move(_answer);
        answer(pressed);
    }
}

DisplayAlerts::DisplayAlerts(Display& display)
    : _display(display) {}

void DisplayAlerts::showAlert(const QString& title, const QString& text, const QStringList& buttons,
                              NativeServices::AlertCallback onComplete) {
    // The answer has to exist before the box it removes, so it captures a shared holder that is
    // filled in once the box is made. The answer also keeps this, so the DisplayAlerts must
    // outlive its open alerts.
    auto holder = std::make_shared<QPointer<AlertBox>>();
    auto answer = [this, holder, onComplete = std::move(onComplete)](int n) {
        _display.remove(holder->data());
        if (onComplete) onComplete(AlertAnswer{"clicked", n});
    };
    auto* box = new AlertBox(title, text, buttons, std::move(answer),
                             _display.layer(Display::Layer::Alerts));
    *holder = box;
    // Drops the pointers of destroyed boxes, so that the list doesn't grow with each alert shown.
    _alerts.removeIf([](const QPointer<AlertBox>& a) { return a.isNull(); });
    _alerts << box;
    Display::toFront(box);
}

QList<AlertBox*> DisplayAlerts::alerts() const {
    QList<AlertBox*> out;
    for (const auto& a : _alerts)
        if (a && a->scene()) out << a.data();
    return out;
}

AlertBox* DisplayAlerts::top() const {
    const auto all = alerts();
    return all.isEmpty() ? nullptr : all.last();
}

} // namespace platform
