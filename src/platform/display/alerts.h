#pragma once

#include "display.h"
#include "platform/native.h"

#include <QList>
#include <QStringList>

namespace platform {

// One native-style alert drawn in the display: a veil over the whole content that swallows
// touches and a rounded panel with a bold title, a text and numbered buttons.
class AlertBox final : public DisplayObject {
public:
    using Answer = std::function<void(int button)>;
    // Makes the alert; answer gets the number of the button released on.
    AlertBox(QString title, QString text, QStringList buttons, Answer answer,
             QGraphicsItem* parent);

    QRectF boundingRect() const override { return Display::contentRect(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The bold title.
    const QString& title() const { return _title; }
    // The text under the title.
    const QString& text() const { return _text; }
    // The button captions, in number order.
    const QStringList& buttons() const { return _buttons; }
    // The rectangle of button n (from 1) in scene coordinates; empty for other numbers.
    QRectF buttonRect(int n) const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void layOut();
    int buttonAt(const QPointF& p) const;

    QString _title;
    QString _text;
    QStringList _buttons;
    Answer _answer;
    QRectF _panel;
    QStringList _titleLines;
    QStringList _textLines;
    QList<QRectF> _buttonRects;
    int _pressed = 0;
};

// The native alerts of the display, above everything else; the later alert lies in front.
// The app's NativeServices forward showAlert() here. Nothing blocks: the callback runs when a
// button is released.
class DisplayAlerts {
public:
    // Alerts on a display, in its alert layer.
    explicit DisplayAlerts(Display& display);

    // Shows an alert; onComplete gets {"clicked", n} when button n (from 1) is released.
    void showAlert(const QString& title, const QString& text, const QStringList& buttons,
                   NativeServices::AlertCallback onComplete);
    // The alerts shown, from the back to the front.
    QList<AlertBox*> alerts() const;
    // The alert in front, nullptr when none is shown.
    AlertBox* top() const;
    // The number of alerts shown.
    int count() const { return int(alerts().size()); }

private:
    Display& _display;
    QList<QPointer<AlertBox>> _alerts;
};

} // namespace platform
