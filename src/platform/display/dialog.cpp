/*
 * Lays out a window holding a wrapped message and rows of numbered buttons. fit() derives the
 * height from the width, and resized() then wraps the message and makes the child buttons for the
 * size actually set. Both go through buttonWidths(), buttonRows() and messageHeight() with the
 * same inner width, which keeps the buttons inside the panel. A child's release comes back through
 * released(), which passes its number to the dialog's handler.
 */
#include "dialog.h"

#include "button.h"
#include "text_layout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace platform {

namespace {
constexpr qreal Margin = 10;    // inner margin of the panel
constexpr qreal ButtonGap = 10; // space between the message and the buttons

WindowOptions windowOptions(const DialogOptions& o) {
    WindowOptions w;
    w.name = o.name;
    w.x = o.x;
    w.y = o.y;
    w.width = o.width;
    // The height is left to fit(), which knows the message and the rows. The release handler is
    // not passed on to the window, because released() calls it with a button number.
    w.height = "auto";
    w.scale = o.scale;
    w.caption = o.title;
    w.icon = o.icon;
    w.margin = Margin;
    w.shadow = true;
    w.onPress = o.onPress;
    return w;
}
} // namespace

Dialog::Dialog(const WidgetShared& shared, const DialogOptions& o)
    : Window(shared, windowOptions(o), Kind::Dialog)
    , _o(o) {}

QFont Dialog::messageFont() const {
    return widgetFont(_o.fontSize);
}

qreal Dialog::messageHeight(qreal width) const {
    const int lines =
        _o.caption.isEmpty() ? 0 : int(wrapText(_o.caption, messageFont(), width).size());
    return lines * QFontMetricsF(messageFont()).lineSpacing();
}

std::vector<qreal> Dialog::buttonWidths(qreal inner) const {
    const Theme& t = theme();
    const QFontMetricsF metrics(messageFont());
    std::vector<qreal> widths;
    for (const DialogButton& b : _o.buttons) {
        if (!b.width) {
            // The share counts the buttons that have a width of their own as well: in an inner
            // width of 240, three buttons give 80 to each one without a width.
            widths.push_back(inner / qreal(_o.buttons.size()));
        } else if (auto w = b.width->size(inner)) {
            widths.push_back(*w);
        } else {
            // A width that yields no size fits the caption, with the padding that Button uses. The
            // message font serves as the measure because resized() gives the buttons the same font
            // size.
            const qreal icon = b.icon ? t.ButtonIconSize + t.MarginX : 0;
            widths.push_back(qMax(t.widgetFrameSize, metrics.horizontalAdvance(b.caption) + icon +
                                                         2 * (t.MarginX + t.widgetFrameSize / 4)));
        }
    }
    return widths;
}

std::vector<std::vector<int>> Dialog::buttonRows(const std::vector<qreal>& widths,
                                                 qreal inner) const {
    std::vector<std::vector<int>> rows;
    qreal cursor = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        // Fills rows greedily: with an inner width of 200, widths of 100, 100 and 80 give the rows
        // {0, 1} and {2}. The 0.01 keeps rounding in equal shares from pushing the last button
        // down. A button wider than the dialog gets a row to itself.
        if (rows.empty() || _o.buttons[i].newLine || cursor + widths[i] > inner + 0.01) {
            rows.emplace_back();
            cursor = 0;
        }
        rows.back().push_back(i);
        cursor += widths[i];
    }
    return rows;
}

QSizeF Dialog::fit(std::optional<qreal> width, std::optional<qreal>,
                   const QSizeF& parentInner) const {
    const qreal w = width.value_or(parentInner.width() * 0.8);
    const qreal inner = w - 2 * Margin;
    const qreal frame = theme().widgetFrameSize;
    const int rows = int(buttonRows(buttonWidths(inner), inner).size());
    // With a frame of 40 and a message 50 high, one row gives 40 + 50 + 10 + 40 + 10 = 150, and a
    // second row adds 45. The first frame is the title band. resized() and paint() use the same
    // offsets.
    const qreal height = frame + messageHeight(inner) + ButtonGap + rows * frame +
                         qMax(0, rows - 1) * Margin / 2 + Margin;
    return {w, height};
}

void Dialog::resized() {
    const qreal inner = size().width() - 2 * Margin;
    _lines = _o.caption.isEmpty() ? QStringList() : wrapText(_o.caption, messageFont(), inner);
    // The old buttons go before new ones are made, so resizing again leaves no duplicates.
    // Pointers from button() are invalid after this.
    qDeleteAll(_buttons);
    _buttons.clear();
    const qreal frame = theme().widgetFrameSize;
    const std::vector<qreal> widths = buttonWidths(inner);
    for (int i = 0; i < int(_o.buttons.size()); ++i) {
        const DialogButton& d = _o.buttons[i];
        ButtonOptions bo;
        bo.caption = d.caption;
        bo.icon = d.icon;
        bo.fontSize = _o.fontSize;
        bo.onRelease = [this, n = i + 1](const WidgetEvent&) { released(n); };
        auto* b = new Button(shared(), Kind::Button, bo);
        b->setParentItem(this);
        // Button declares fit() protected, so the call goes through the base type and still
        // reaches Button's version. With the width given, that returns the width and one frame of
        // height.
        Widget* w = b;
        w->setSize(w->fit(widths[i], std::nullopt, QSizeF(inner, frame)));
        _buttons.push_back(b);
    }
    // Each row of buttons is centred, the first 10 points below the message.
    qreal y = frame + messageHeight(inner) + ButtonGap;
    for (const std::vector<int>& row : buttonRows(widths, inner)) {
        qreal total = 0;
        for (int i : row)
            total += widths[i];
        // With an inner width of 200, a row of 80 and 60 starts at 10 + (200 - 140) / 2 = 40, and
        // its second button stands at 120.
        qreal x = Margin + (inner - total) / 2;
        for (int i : row) {
            _buttons[i]->setPos(x, y);
            x += widths[i];
        }
        y += frame + Margin / 2;
    }
}

Button* Dialog::button(int n) const {
    return n >= 1 && n <= buttonCount() ? _buttons[n - 1] : nullptr;
}

QRectF Dialog::buttonRect(int n) const {
    const Button* b = button(n);
    return b ? b->sceneRect() : QRectF();
}

void Dialog::paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    Window::paint(p, option, widget);
    const QFont font = messageFont();
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    p->setFont(font);
    p->setPen(_o.textColor.value_or(theme().WidgetTextColor));
    // The message starts below the title band, where fit() reserved its height.
    qreal y = theme().widgetFrameSize;
    for (const QString& line : _lines) {
        p->drawText(QRectF(Margin, y, size().width() - 2 * Margin, spacing), Qt::AlignCenter, line);
        y += spacing;
    }
}

// The number counts from 1, and the reported point is the button's centre, not the place where the
// finger lifted.
void Dialog::released(int n) {
    // A copy: the handler may close the dialog.
    if (auto handler = _o.onRelease) handler({name(), n, buttonRect(n).center()});
}

} // namespace platform
