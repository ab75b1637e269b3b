#pragma once

#include "widget.h"

namespace platform {

struct ButtonOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "auto";
    Measure width = "auto";  // "auto" fits the caption; square buttons are one frame square
    Measure height = "auto"; // plain buttons are one frame high
    qreal scale = 1;
    QString caption;
    int icon = 0;                       // icon number in the theme's icon sheet, 0 for none
    std::optional<QColor> color;        // tint of the frames, or the fill of a shape button
    std::optional<QColor> textColor;    // the theme's button text colour when absent
    std::optional<QColor> pressedColor; // a shape button's fill while held
    Border border;                      // a shape button's outline and corner radius
    qreal fontSize = 0;                 // the theme's widget font size when 0
    TextAlign textAlign = TextAlign::Center;
    bool enabled = true;
    WidgetHandler onPress;
    WidgetHandler onRelease;
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A button: plain (left, middle and right frames of the widget sheet), shape (a drawn rounded
// rectangle in a colour) or square (one square frame with an icon, no caption drawn). It shows
// its pressed look while held; its release handler runs when the finger that pressed it lifts,
// wherever it lifts.
class Button : public Widget {
public:
    // A button of a kind (Button, ShapeButton or SquareButton); the kit makes them.
    Button(const WidgetShared& shared, Kind kind, const ButtonOptions& options);

    // True while a finger holds the button.
    bool isPressed() const { return _pressed; }
    // The icon number shown, 0 for none.
    int icon() const { return _o.icon; }

    // The smallest share of its size that a caption too wide for its button is drawn at.
    static constexpr qreal MinCaptionShare = 0.75;

    // The caption as drawn: smaller when the button is too narrow for it, and cut with "..."
    // when even that does not fit.
    QString shownCaption() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void paintPlain(QPainter* p, const QRectF& r);
    void paintShape(QPainter* p, const QRectF& r);
    void paintSquare(QPainter* p, const QRectF& r);
    void paintContent(QPainter* p, const QRectF& r);
    // The width the icon takes beside the caption, and the area inside the caps.
    qreal iconPart() const;
    QRectF contentRect(const QRectF& r) const;
    qreal captionWidth() const;
    QFont captionFont() const;

    ButtonOptions _o;
    bool _pressed = false;
};

} // namespace platform
