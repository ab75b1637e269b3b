#pragma once

#include "window.h"

#include <vector>

namespace platform {

class Button;

struct DialogButton {
    QString caption;
    int icon = 0;
    std::optional<Measure> width; // an equal share of the inner width when absent
    bool newLine = false;
};

struct DialogOptions {
    QString name;
    Measure x = "center";
    Measure y = "center";
    Measure width = "80%";
    qreal scale = 1;
    QString title;   // sits in the title band, drawn only when the theme draws window frames
    int icon = 0;    // the title icon, likewise
    QString caption; // the message, wrapped and centred
    std::optional<QColor> textColor;
    qreal fontSize = 0;
    std::vector<DialogButton> buttons;
    int fadeInTime = 300; // ms
    qreal alpha = 1;
    WidgetHandler onPress;
    WidgetHandler onRelease; // gets the released button's number in WidgetEvent::button
};

// A modal confirmation dialog above everything: a black veil over the whole content fades in
// to alpha 128 over 750 ms and swallows touches; the dialog (a window with the theme's shadow
// panel) fades in over fadeInTime. Its message is wrapped and centred, its buttons follow in a
// row 10 points below it. Releasing a button runs the release handler with the button's
// number, then the dialog closes and is destroyed.
class Dialog : public Window {
public:
    static constexpr int VeilFadeMs = 750;
    static constexpr int VeilAlpha = 128;

    // A dialog; the kit makes it, with its veil.
    Dialog(const WidgetShared& shared, const DialogOptions& options);

    // The title given (not drawn by themes without window frames).
    const QString& title() const { return _o.title; }
    // The message as given, before wrapping.
    const QString& message() const { return _o.caption; }
    // The message's lines as drawn.
    const QStringList& lines() const { return _lines; }
    // The number of buttons.
    int buttonCount() const { return int(_buttons.size()); }
    // Button n (from 1), nullptr for other numbers.
    Button* button(int n) const;
    // The rectangle of button n in content points; empty for other numbers.
    QRectF buttonRect(int n) const;

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;
    void resized() override;

private:
    QFont messageFont() const;
    std::vector<qreal> buttonWidths(qreal inner) const;
    std::vector<std::vector<int>> buttonRows(const std::vector<qreal>& widths, qreal inner) const;
    qreal messageHeight(qreal width) const;
    void released(int n);

    DialogOptions _o;
    QStringList _lines;
    std::vector<Button*> _buttons;
};

} // namespace platform
