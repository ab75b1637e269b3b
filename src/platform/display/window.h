#pragma once

#include "widget.h"

#include <QList>
#include <QPointer>

namespace platform {

struct WindowOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "center";
    Measure width = "100%";
    Measure height = "100%";
    qreal scale = 1;
    QString caption;       // the title (drawn only when the theme draws window frames)
    bool titleBar = true;  // false: no title band, the content starts at the top
    int icon = 0;          // the title icon (icon sheet), drawn with the title
    qreal margin = 10;     // inner margin on every side
    qreal spacing = 4;     // space between neighbours in the layout
    qreal captionSize = 0; // title size; the theme's window font size when 0
    bool shadow = false;   // draws the theme's shadow panel behind the window
    std::optional<QColor> color;
    WidgetHandler onPress;
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A window: a frame (drawn at the theme's frame alpha) with a title band, holding widgets that
// it lays out in creation order, left to right, starting a new row when the next one does not
// fit, asks for one, or has a fixed horizontal place. Touches on its empty parts go nowhere.
class Window : public Widget {
public:
    // A window; the kit makes it.
    Window(const WidgetShared& shared, const WindowOptions& options, Kind kind = Kind::Window);

    // The area that holds the children, in the window's own coordinates.
    QRectF innerRect() const;
    // Places the children that take part in the layout again.
    void layout();
    // The children, in creation order.
    QList<Widget*> children() const;

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    qreal titleBandHeight() const;

private:
    friend class WidgetKit;
    void adopt(Widget* child);
    void forget(Widget* child);

    WindowOptions _o;
    QList<QPointer<Widget>> _children;
};

} // namespace platform
