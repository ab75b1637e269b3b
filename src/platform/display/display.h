#pragma once

#include "platform/clock.h"

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QGraphicsProxyWidget;
class QScreen;

namespace platform {

class Timer;

// A drawable object of the display. It can be faded and moved by transitions and, when it is
// given a tap handler, answers a tap (press and release on it) on its own. A new object lies
// above everything its parent holds already.
class DisplayObject : public QGraphicsObject {
public:
    // An object on top of parent.
    explicit DisplayObject(QGraphicsItem* parent = nullptr);

    // Runs fn when the object is pressed and then released over it; an empty fn removes it.
    void setTapHandler(std::function<void()> fn);
    // Moves the object so that the centre of its bounding rectangle lies at p (parent coordinates).
    void moveCenterTo(const QPointF& p);

protected:
    // Every touch of an object passes here: a handler that fails is reported, not let out.
    bool sceneEvent(QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    std::function<void()> _onTap;
};

// A display group: holds other objects, draws nothing itself.
class Group final : public DisplayObject {
public:
    // An empty group on top of parent.
    explicit Group(QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// A filled rectangle with an optional outline.
class RectItem final : public DisplayObject {
public:
    // A rectangle; nullopt leaves it unfilled.
    RectItem(const QRectF& rect, std::optional<QColor> fill, QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override { return _rect; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Sets the fill; nullopt leaves the inside empty.
    void setFill(std::optional<QColor> fill);
    // Sets the outline colour and width; a width of 0 draws none.
    void setStroke(const QColor& color, qreal width);

private:
    QRectF _rect;
    std::optional<QColor> _fill;
    QColor _stroke;
    qreal _strokeWidth = 0;
};

// A text in the display's font, either on one line at its natural size or wrapped into a box.
class TextItem final : public DisplayObject {
public:
    // A text at a size in points, in a colour.
    TextItem(const QString& text, qreal fontSize, const QColor& color,
             QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The text shown.
    const QString& text() const { return _text; }
    // Changes the text.
    void setText(const QString& text);
    // Wraps the text into a box of the given size, aligned inside it; an empty size unwraps it.
    void setBox(const QSizeF& size, Qt::Alignment align = Qt::AlignCenter);
    // Width of the text on one line, in points.
    qreal naturalWidth() const;

private:
    QString _text;
    QFont _font;
    QColor _color;
    QSizeF _box;
    Qt::Alignment _align = Qt::AlignCenter;
};

// A picture drawn into a rectangle of the given size (stretched to fill it).
class ImageItem final : public DisplayObject {
public:
    // A picture drawn at size.
    ImageItem(const QImage& image, const QSizeF& size, QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override { return {QPointF(), _size}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The picture.
    const QImage& image() const { return _image; }

private:
    QImage _image;
    QSizeF _size;
};

// What a transition animates; absent values stay as they are.
struct TransitionOptions {
    std::optional<qreal> alpha;
    std::optional<qreal> x;
    std::optional<qreal> y;
    int time = 500; // ms
    int delay = 0;  // ms before it starts
    std::function<void()> onComplete;
};

// An image file variant: the suffix put before the extension, and the content scale from which
// it is taken.
struct ImageSuffix {
    QString suffix;
    qreal minScale = 1.75;
    qreal pixelRatio = 2; // pixels of the variant per pixel of the plain file
};

// The content area settings, which the platform reads at launch from the app's configuration.
struct ContentArea {
    QSizeF size;                               // in points
    Qt::Alignment alignment = Qt::AlignCenter; // of the content in a larger window
    bool antialias = false;                    // of drawn shapes; text always is
    int audioFrequency = 0;                    // Hz
    QList<ImageSuffix> imageSuffixes;          // image variants, tried in order
};

// The 2D display: one scene of logical points as the content area gives them, independent of
// any view, so that tests can render it without a window. Its top level is split into layers
// that keep their order whatever is added later: base < scenes < main < top < dialogs < alerts.
class Display : public QObject {
public:
    // The content size in points, as the display of the run was made with it.
    static inline qreal Width = 0;
    static inline qreal Height = 0;
    // The display's typeface: pinned so that pictures are the same on every machine.
    static constexpr const char* FontFamily = "DejaVu Sans";

    enum class Layer { Base, Scenes, Main, Top, Dialogs, Alerts };
    using TransitionId = quint64;

    // A display of a content area whose transitions run on clock, with images under
    // resourceFolder.
    Display(Clock& clock, const ContentArea& area, QString resourceFolder = {},
            QObject* parent = nullptr);
    ~Display() override;

    // The scene that holds everything drawn.
    QGraphicsScene& scene() { return _scene; }
    // The scene, read-only.
    const QGraphicsScene& scene() const { return _scene; }
    // The clock on which transitions and animations run.
    Clock& clock() const { return _clock; }
    // The content area: (0, 0, Width, Height).
    static QRectF contentRect() { return {0, 0, Width, Height}; }
    // How the content lies in a larger window.
    Qt::Alignment alignment() const { return _alignment; }
    // The audio playback frequency in Hz (nothing plays on the desktop).
    int audioFrequency() const { return _audioFrequency; }

    // How many device pixels one point takes; 1.75 or more selects the "@2x" images.
    qreal contentScale() const { return _contentScale; }
    // Sets the content scale (the view sets it from its window size at start).
    void setContentScale(qreal scale) { _contentScale = scale; }
    // The folder against which relative image paths are resolved.
    const QString& resourceFolder() const { return _resources; }
    // Sets the folder for relative image paths.
    void setResourceFolder(const QString& folder) { _resources = folder; }
    // The image variants, tried in order.
    const QList<ImageSuffix>& imageSuffixes() const { return _suffixes; }
    void setImageSuffixes(QList<ImageSuffix> suffixes) { _suffixes = std::move(suffixes); }
    // Whether drawn shapes are antialiased (off by default); text always is.
    bool antialiasing() const { return _antialias; }
    // Turns antialiasing of drawn shapes on or off.
    void setAntialiasing(bool on) { _antialias = on; }

    // The top-level group of a layer.
    Group* layer(Layer layer) const { return _layers[int(layer)]; }
    // A new empty group on top of parent (the base layer when none is given).
    Group* newGroup(QGraphicsItem* parent = nullptr);
    // A rectangle on top of parent; no fill given means the default white.
    RectItem* newRect(QGraphicsItem* parent, const QRectF& rect,
                      std::optional<QColor> fill = QColor(Qt::white));
    // A one-line text with its top left at 0, 0 of parent.
    TextItem* newText(QGraphicsItem* parent, const QString& text, qreal fontSize,
                      const QColor& color = Qt::black);
    // A picture of the given size (the image's own size in points when empty); nullptr when the
    // file is missing or is not a picture.
    ImageItem* newImage(QGraphicsItem* parent, const QString& path, QSizeF size = {});
    // A native multi-line text box (read-only) in the given rectangle.
    QGraphicsProxyWidget* newTextBox(QGraphicsItem* parent, const QRectF& rect,
                                     const QString& text);
    // Takes an object off the display and deletes it once control is back in the event loop,
    // so an object may remove itself (or its group) from inside its own touch handler.
    void remove(QGraphicsItem* item);

    // The file an image is read from: the first variant whose scale the content scale reaches
    // and whose file exists, else the path itself; relative paths are in the resources.
    QString imageFile(const QString& path) const;
    // Loads an image by the rule of imageFile(); a null image when missing or not a picture.
    QImage loadImage(const QString& path) const;
    // Pixels per point of the file imageFile() takes (2 for a "@2x" file).
    qreal pixelRatio(const QString& path) const { return resolve(path).second; }
    // The display's font at a size in points.
    static QFont font(qreal size, bool bold = false);

    // Animates alpha and/or position of item; the end callback runs once the values are reached.
    // A transition stops silently when its item is deleted.
    TransitionId transition(QGraphicsObject* item, TransitionOptions options);
    // Calls step with the progress 0..1 over time ms (on the clock), then done.
    TransitionId animate(int timeMs, std::function<void(qreal)> step,
                         std::function<void()> done = {});
    // Stops a transition without running its end callback.
    void cancelTransition(TransitionId id);

    // Moves an item to the top of its parent's drawing order.
    static void toFront(QGraphicsItem* item);
    // Puts an item at a position of its parent's drawing order (0 is the bottom).
    static void setDepth(QGraphicsItem* item, int index);

    // Draws the content area at a scale (the content scale when 0) into an image.
    QImage render(qreal scale = 0);
    // Saves render(scale) as PNG; false when the file cannot be written.
    bool savePng(const QString& file, qreal scale = 0);

private:
    struct Tween;
    void finish(TransitionId id);
    // The file an image is read from and its pixels per point.
    std::pair<QString, qreal> resolve(const QString& path) const;

    Clock& _clock;
    QString _resources;
    QGraphicsScene _scene;
    Group* _layers[6] = {};
    qreal _contentScale = 1;
    Qt::Alignment _alignment;
    int _audioFrequency;
    QList<ImageSuffix> _suffixes;
    bool _antialias;
    TransitionId _nextTransition = 1;
    std::map<TransitionId, std::unique_ptr<Tween>> _tweens;
};

// A window that shows the display: scales the 320 by 480 content to fit, centred, with black
// bars around it. Its size at construction sets the display's content scale.
class DisplayView : public QGraphicsView {
public:
    // A window on a screen (the primary one when none is given), as large as fittingSize()
    // allows in the screen's available area less the window's frame (where the window system
    // tells it before the window is shown).
    explicit DisplayView(Display& display, QScreen* screen = nullptr);
    // A window of the given size on a display.
    DisplayView(Display& display, QSize size, QWidget* parent = nullptr);
    // The window size for content of the given size in an available area: the content at
    // scale 2 when that fits, else at scale 1 (the smallest, even where it does not fit).
    static QSize fittingSize(const QSizeF& content, const QSize& available);
    // The display shown.
    Display& display() const { return _display; }
    // Maps a point of the content area to the viewport's coordinates.
    QPointF viewportPoint(const QPointF& scenePoint) const;
    // Called after each frame the view has drawn; it may replace or clear itself.
    std::function<void()> frameDrawn;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets the content scale and the look, and sizes the window.
    void setUp(QSize size);

    Display& _display;
};

} // namespace platform
