#pragma once

#include "display.h"
#include "theme.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {

class Window;

// A size or a place as the widget kit takes it: a number of points, a share of the parent's
// inner width or height ("90%"), "auto" (the kind's own size, or the window layout's place),
// or an alignment word ("left", "center", "right", "top", "bottom").
class Measure {
public:
    enum class Kind { Auto, Points, Percent, Start, Center, End };

    // "auto".
    Measure() = default;
    // A number of points.
    Measure(int points)
        : _kind(Kind::Points)
        , _value(points) {}
    Measure(double points)
        : _kind(Kind::Points)
        , _value(points) {}
    // A word, a percentage ("90%") or a number as text; anything else is "auto".
    Measure(const char* word)
        : Measure(QString::fromUtf8(word)) {}
    Measure(const QString& word);

    // What the measure is.
    Kind kind() const { return _kind; }
    // True for "auto".
    bool isAuto() const { return _kind == Kind::Auto; }
    // The points or the percentage (0..100) it holds.
    qreal value() const { return _value; }
    // Resolves a size against the parent's inner length; nullopt for "auto" and words.
    std::optional<qreal> size(qreal innerLength) const;
    // Resolves a place of an object of the given length within [start, start + length);
    // nullopt for "auto".
    std::optional<qreal> place(qreal start, qreal innerLength, qreal objectLength) const;

private:
    Kind _kind = Kind::Auto;
    qreal _value = 0;
};

// Where a widget goes: a display group, the name of a window (the widget joins the window and,
// unless kept out, its layout), or nothing (the top of the display).
struct Parent {
    // The top of the display.
    Parent() = default;
    // A display group.
    Parent(Group* g)
        : group(g) {}
    // A window by its name.
    Parent(const QString& windowName)
        : window(windowName) {}
    Parent(const char* windowName)
        : window(QString::fromUtf8(windowName)) {}

    Group* group = nullptr;
    QString window;
};

enum class TextAlign { Left, Center, Right };

// A border drawn with a widget: a line around it ("normal") or a black panel behind it
// ("shadow", at the given alpha 0..255).
struct Border {
    enum class Kind { None, Normal, Shadow };
    Kind kind = Kind::None;
    QColor color = Qt::black;
    qreal width = 1;
    qreal corner = 0;
    qreal offset = 0;
    int alpha = 64;
};

// What a widget's touch handlers get.
struct WidgetEvent {
    QString name;     // the widget's name
    int button = 0;   // a dialog's button number, from 1
    QPointF scenePos; // where the touch is, in content points
};
using WidgetHandler = std::function<void(const WidgetEvent&)>;

// Where and how large a widget asks to be.
struct Placement {
    Measure x;
    Measure y;
    Measure width;
    Measure height;
    qreal scale = 1;
    bool layout = true;   // joins its window's layout
    bool newLine = false; // starts a new row of the layout
    qreal marginTop = 0;  // space above it in the layout
};

// What the widgets of one kit share: the display they are on, the theme with its pictures,
// and the colour of every widget that names none. The kit owns it and outlives its widgets.
struct WidgetShared {
    Display& display;
    Theme theme;
    ThemeSheets sheets;
    QColor themeColor = Qt::white;
};

// The base of every widget of the kit: a named item with a size in points (before its scale),
// a caption, and the theme of the kit that made it.
class Widget : public DisplayObject {
public:
    enum class Kind {
        Window,
        Button,
        ShapeButton,
        SquareButton,
        Label,
        Text,
        Progress,
        Image,
        List,
        Dialog
    };

    // The unique name (empty for the parts of a dialog).
    const QString& name() const { return _name; }
    // The kind of widget.
    Kind kind() const { return _kind; }
    // The caption as given.
    virtual QString caption() const { return _caption; }
    // Changes the caption and redraws.
    virtual void setCaption(const QString& caption);
    // The caption as drawn (a label's may be cut).
    virtual QString shownCaption() const { return caption(); }
    // The size in points before the widget's scale.
    QSizeF size() const { return _size; }
    // The size on the display (size times scale).
    QSizeF shownSize() const { return _size * scale(); }
    // The rectangle the widget covers, in content points.
    QRectF sceneRect() const { return mapRectToScene(boundingRect()); }
    // Enables or disables touches; a disabled widget is drawn faded.
    void enable(bool on);
    // The window the widget lies in, nullptr when it lies in a display group.
    Window* window() const { return _window; }
    // Where the widget asked to be.
    const Placement& placement() const { return _placement; }

    QRectF boundingRect() const override { return {QPointF(), _size}; }

protected:
    Widget(const WidgetShared& shared, Kind kind, QString name, QString caption,
           Placement placement);

    // The kind's size for a requested width and height (nullopt = "auto"), before scale.
    virtual QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
                       const QSizeF& parentInner) const = 0;
    // Called after the size has been set.
    virtual void resized() {}

    // What the widgets of the kit share.
    const WidgetShared& shared() const { return _shared; }
    Display& display() const { return _shared.display; }
    const Theme& theme() const { return _shared.theme; }
    const ThemeSheets& sheets() const { return _shared.sheets; }
    // The theme's widget font at a size (the theme's widget size when 0).
    QFont widgetFont(qreal size = 0) const;
    // The colour given, else the kit's theme colour.
    QColor tintOr(const std::optional<QColor>& color) const;
    // Draws a left, middle and right frame across rect (the caps keep their proportions).
    static void drawThreeSlice(QPainter* p, const QRectF& rect, const QPixmap& left,
                               const QPixmap& middle, const QPixmap& right);
    // Draws nine frames (corners, edges, middle) over rect with corners of side corner.
    static void drawNineSlice(QPainter* p, const QRectF& rect, const QPixmap (&frames)[9],
                              qreal corner);
    // Draws a border kind behind (shadow) or around (normal) rect.
    static void drawBorder(QPainter* p, const QRectF& rect, const Border& border, bool behind);
    // Draws a line of text in rect, aligned, vertically centred.
    void drawCaption(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, TextAlign align) const;

private:
    friend class WidgetKit;
    friend class Window;
    friend class Dialog;
    void setSize(const QSizeF& size);

    const WidgetShared& _shared;
    Kind _kind;
    QString _name;
    QString _caption;
    Placement _placement;
    QSizeF _size;
    Window* _window = nullptr;
};

// The Qt alignment flag for a text alignment.
Qt::Alignment toQt(TextAlign align);

} // namespace platform
