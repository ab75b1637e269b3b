/*
 * Builds a scene of Qt graphics items, animates it on a clock and shows it in a window or renders
 * it to an image. Objects hang under a given parent or the base layer, and a fresh DisplayObject
 * raises itself above its siblings. Running transitions live in _tweens under their id; a tick
 * looks its tween up there, steps it and schedules the next tick until the time is up. Images are
 * picked by the content scale at loading time, and a DisplayView sets that scale during
 * construction, so pictures loaded earlier keep the variant of the earlier scale.
 */
#include "display.h"

#include "platform/call_in.h"
#include "platform/save_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform {

// ---- DisplayObject and the drawn kinds ----------------------------------------------------------

DisplayObject::DisplayObject(QGraphicsItem* parent)
    : QGraphicsObject(parent) {
    // Above whatever its group holds already, kit widgets (brought to front) included.
    Display::toFront(this);
}

void DisplayObject::setTapHandler(std::function<void()> fn) {
    _onTap = std::move(fn);
}

// The centre is in local coordinates, so it is scaled before it is subtracted. A 100 by 40
// rectangle at scale 2 has its centre 100, 40 from its origin, so p = (200, 100) gives the
// position (100, 60).
void DisplayObject::moveCenterTo(const QPointF& p) {
    setPos(p - boundingRect().center() * scale());
}

bool DisplayObject::sceneEvent(QEvent* event) {
    bool handled = true;
    // When the handler throws, the assignment is skipped and handled stays true, so the event
    // counts as consumed.
    callIn("touch handler", [&] { handled = QGraphicsObject::sceneEvent(event); });
    return handled;
}

void DisplayObject::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting the press makes this object the mouse grabber, which is what brings it the
    // release. An ignored press goes on to whatever lies beneath.
    if (_onTap)
        event->accept();
    else
        event->ignore();
}

void DisplayObject::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // The grabber gets the release wherever it happens, so the position is checked: sliding off
    // the object before letting go cancels the tap.
    if (_onTap && boundingRect().contains(event->pos())) {
        // Running a copy also lets the handler call setTapHandler() without destroying the
        // function being executed.
        auto fn = _onTap; // the handler may remove this object
        fn();
    }
}

Group::Group(QGraphicsItem* parent)
    : DisplayObject(parent) {
    setFlag(ItemHasNoContents);
}

RectItem::RectItem(const QRectF& rect, std::optional<QColor> fill, QGraphicsItem* parent)
    : DisplayObject(parent)
    , _rect(rect)
    , _fill(fill) {}

void RectItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_fill) p->fillRect(_rect, *_fill);
    if (_strokeWidth > 0) {
        p->setPen(QPen(_stroke, _strokeWidth));
        // The painter's brush would otherwise fill the inside as well and cover the fill drawn
        // above.
        p->setBrush(Qt::NoBrush);
        p->drawRect(_rect);
    }
}

void RectItem::setFill(std::optional<QColor> fill) {
    _fill = fill;
    update();
}

void RectItem::setStroke(const QColor& color, qreal width) {
    _stroke = color;
    _strokeWidth = width;
    update();
}

TextItem::TextItem(const QString& text, qreal fontSize, const QColor& color, QGraphicsItem* parent)
    : DisplayObject(parent)
    , _text(text)
    , _font(Display::font(fontSize))
    , _color(color) {}

qreal TextItem::naturalWidth() const {
    return QFontMetricsF(_font).horizontalAdvance(_text);
}

// An empty box, which is also the initial state, means one line measured from the current text and
// font. Any change of _text or _box therefore changes the geometry.
QRectF TextItem::boundingRect() const {
    if (!_box.isEmpty()) return {QPointF(), _box};
    return {0, 0, naturalWidth(), QFontMetricsF(_font).height()};
}

void TextItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->setFont(_font);
    p->setPen(_color);
    const int flags =
        _box.isEmpty() ? int(Qt::AlignLeft | Qt::AlignTop) : int(_align | Qt::TextWordWrap);
    p->drawText(boundingRect(), flags, _text);
}

void TextItem::setText(const QString& text) {
    // Must come before the text changes: the scene has to note the old bounds while boundingRect()
    // still returns them. It also schedules the repaint, so no update() is needed.
    prepareGeometryChange();
    _text = text;
}

void TextItem::setBox(const QSizeF& size, Qt::Alignment align) {
    prepareGeometryChange();
    _box = size;
    _align = align;
}

ImageItem::ImageItem(const QImage& image, const QSizeF& size, QGraphicsItem* parent)
    : DisplayObject(parent)
    , _image(image)
    , _size(size) {}

void ImageItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(boundingRect(), _image);
}

// ---- Transitions --------------------------------------------------------------------------------

struct Display::Tween {
    QPointer<QObject> target;
    // Tells a transition whose item was deleted from an animate() call that never had one; target
    // is null in both cases.
    bool hasTarget = false;
    std::function<void()> begin; // captures start values once the delay has passed
    std::function<void(qreal)> step;
    std::function<void()> done;
    // Clock time in ms at which the stepping began, after any delay; progress is measured from it.
    qint64 start = 0;
    int duration = 0;
    // The pending clock call, or 0 when there is none to cancel.
    Clock::Id scheduled = 0;
};

Display::Display(Clock& clock, const ContentArea& area, QString resourceFolder, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _resources(std::move(resourceFolder))
    , _alignment(area.alignment)
    , _audioFrequency(area.audioFrequency)
    , _suffixes(area.imageSuffixes)
    , _antialias(area.antialias) {
    // The size is stored first because contentRect() reads these two statics. They are shared by
    // the whole process, so another Display would overwrite them.
    Width = area.size.width();
    Height = area.size.height();
    _scene.setSceneRect(contentRect());
    _scene.setBackgroundBrush(Qt::black);
    // One group for each value of Layer, with the z value equal to the enum's number, so the enum,
    // this count and the size of _layers have to change together. The scene owns the groups.
    for (int i = 0; i < 6; ++i) {
        _layers[i] = new Group;
        _layers[i]->setZValue(i);
        _scene.addItem(_layers[i]);
    }
}

Display::~Display() {
    // Scheduled calls hold a plain pointer to this display and would run on a destroyed object if
    // the clock kept them.
    for (auto& [id, tween] : _tweens)
        if (tween->scheduled) _clock.cancel(tween->scheduled);
}

Group* Display::newGroup(QGraphicsItem* parent) {
    return new Group(parent ? parent : layer(Layer::Base));
}

RectItem* Display::newRect(QGraphicsItem* parent, const QRectF& rect, std::optional<QColor> fill) {
    return new RectItem(rect, fill, parent ? parent : layer(Layer::Base));
}

TextItem* Display::newText(QGraphicsItem* parent, const QString& text, qreal fontSize,
                           const QColor& color) {
    return new TextItem(text, fontSize, color, parent ? parent : layer(Layer::Base));
}

ImageItem* Display::newImage(QGraphicsItem* parent, const QString& path, QSizeF size) {
    const QImage image = loadImage(path);
    if (image.isNull()) return nullptr;
    // The image's pixels are turned into points: a 200 by 100 file with a pixel ratio of 2 is
    // drawn 100 by 50.
    if (size.isEmpty()) size = QSizeF(image.size()) / resolve(path).second;
    return new ImageItem(image, size, parent ? parent : layer(Layer::Base));
}

QGraphicsProxyWidget* Display::newTextBox(QGraphicsItem* parent, const QRectF& rect,
                                          const QString& text) {
    // Created without a parent, as a widget must be to be embedded; the proxy then owns it.
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setPlainText(text);
    edit->setFont(font(12));
    auto* proxy = new QGraphicsProxyWidget(parent ? parent : layer(Layer::Base));
    proxy->setWidget(edit);
    proxy->setGeometry(rect);
    // A proxy is not a DisplayObject, so it does not raise itself on construction.
    toFront(proxy);
    return proxy;
}

// Children go with the item. Only items that are QObjects get the delayed deletion; a plain
// graphics item is destroyed at once and must not be used after this call.
void Display::remove(QGraphicsItem* item) {
    if (!item) return;
    if (item->scene()) item->scene()->removeItem(item);
    if (auto* object = item->toGraphicsObject())
        object->deleteLater();
    else
        delete item;
}

std::pair<QString, qreal> Display::resolve(const QString& path) const {
    const QString full =
        QDir::isAbsolutePath(path) || _resources.isEmpty() ? path : QDir(_resources).filePath(path);
    const QFileInfo info(full);
    // Only the last extension is split off: "a.b.png" becomes "a.b", the suffix and ".png".
    const QString stem = info.path() + '/' + info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    // The first match wins, so an earlier entry hides a later one when both qualify.
    for (const ImageSuffix& variant : _suffixes) {
        const QString candidate = stem + variant.suffix + ext;
        if (_contentScale >= variant.minScale && QFileInfo::exists(candidate))
            return {candidate, variant.pixelRatio};
    }
    return {full, 1};
}

QString Display::imageFile(const QString& path) const {
    return resolve(path).first;
}

QImage Display::loadImage(const QString& path) const {
    QImageReader reader(imageFile(path));
    return reader.read(); // null when missing or not a picture
}

QFont Display::font(qreal size, bool bold) {
    QFont f(FontFamily);
    // Pixel sizes keep text independent of the screen's DPI. Qt takes whole sizes above 0 only, so
    // 12.4 becomes 12 and 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// With no delay and a time of 0 or less, the values are set and onComplete runs before this
// returns, so the callback cannot rely on the returned id. A null item is treated like a deleted
// one: nothing moves and onComplete is not called.
Display::TransitionId Display::transition(QGraphicsObject* item, TransitionOptions o) {
    const TransitionId id = _nextTransition++;
    auto tween = std::make_unique<Tween>();
    tween->target = item;
    tween->hasTarget = true;
    tween->duration = o.time;
    tween->done = std::move(o.onComplete);
    // Shared, because begin writes the start values and step reads them from its own capture.
    auto from = std::make_shared<std::tuple<qreal, qreal, qreal>>();
    QPointer<QGraphicsObject> target = item;
    tween->begin = [from, target] { *from = {target->opacity(), target->x(), target->y()}; };
    tween->step = [from, target, o](qreal t) {
        const auto [a, x, y] = *from;
        if (o.alpha) target->setOpacity(a + (*o.alpha - a) * t);
        // A coordinate that was not asked for is read live, so separate transitions can move x and
        // y of one item at the same time. From x = 10 to 50 at t = 0.25 gives 20.
        if (o.x || o.y)
            target->setPos(o.x ? x + (*o.x - x) * t : target->x(),
                           o.y ? y + (*o.y - y) * t : target->y());
    };
    Tween* raw = tween.get();
    _tweens.emplace(id, std::move(tween));
    // Runs at once or after the delay. The plain pointer raw stays valid until then because
    // cancelling a tween also cancels its scheduled call.
    auto start = [this, id, raw] {
        raw->scheduled = 0;
        if (raw->hasTarget && !raw->target) {
            _tweens.erase(id);
            return;
        }
        raw->begin();
        raw->start = _clock.nowMs();
        raw->step(raw->duration <= 0 ? 1 : 0);
        if (raw->duration <= 0) {
            finish(id);
            return;
        }
        // Ticks come at most 16 ms apart; a 10 ms transition gets its first tick at its end.
        raw->scheduled = _clock.schedule(qMin(16, raw->duration), [this, id] { finish(id); });
    };
    if (o.delay > 0)
        raw->scheduled = _clock.schedule(o.delay, start);
    else
        start();
    return id;
}

// The first step runs before this returns, with 0, or with 1 when timeMs is 0 or less; the end is
// left to a scheduled tick.
Display::TransitionId Display::animate(int timeMs, std::function<void(qreal)> step,
                                       std::function<void()> done) {
    const TransitionId id = _nextTransition++;
    auto tween = std::make_unique<Tween>();
    tween->duration = timeMs;
    tween->step = std::move(step);
    tween->done = std::move(done);
    tween->start = _clock.nowMs();
    Tween* raw = tween.get();
    _tweens.emplace(id, std::move(tween));
    raw->step(timeMs <= 0 ? 1 : 0);
    raw->scheduled = _clock.schedule(qBound(0, timeMs, 16), [this, id] { finish(id); });
    return id;
}

// One tick of a tween: steps it to the present and either reschedules it or ends it.
void Display::finish(TransitionId id) {
    auto it = _tweens.find(id);
    if (it == _tweens.end()) return;
    Tween* tween = it->second.get();
    tween->scheduled = 0;
    if (tween->hasTarget && !tween->target) {
        _tweens.erase(it);
        return;
    }
    const qint64 elapsed = _clock.nowMs() - tween->start;
    // Progress follows the clock rather than the number of ticks, so a late tick jumps ahead
    // instead of lengthening the run. Of 500 ms, 125 elapsed gives 0.25 and 520 is capped at 1.
    const qreal t = tween->duration <= 0 ? 1 : qMin<qreal>(1, qreal(elapsed) / tween->duration);
    tween->step(t);
    if (t < 1) {
        // Read again, since step may have taken time. With 5 ms left the next tick comes in 5 ms;
        // if the end has already passed, the lower bound of 1 applies.
        const qint64 left = tween->start + tween->duration - _clock.nowMs();
        tween->scheduled =
            _clock.schedule(std::clamp<qint64>(left, 1, 16), [this, id] { finish(id); });
        return;
    }
    // The callback is taken out and the tween erased first, so done may start new transitions or
    // cancel this id without touching a live entry.
    auto done = std::move(tween->done);
    _tweens.erase(it);
    if (done) done();
}

// Unknown and finished ids are ignored. The item keeps the values it has reached.
void Display::cancelTransition(TransitionId id) {
    auto it = _tweens.find(id);
    if (it == _tweens.end()) return;
    if (it->second->scheduled) _clock.cancel(it->second->scheduled);
    _tweens.erase(it);
}

// ---- Drawing order ------------------------------------------------------------------------------

namespace {
// The siblings from bottom to top, item included. Top-level items have no parent to ask, so the
// scene's items are filtered; an item with neither parent nor scene gets an empty list.
QList<QGraphicsItem*> siblingsOf(QGraphicsItem* item) {
    if (item->parentItem()) return item->parentItem()->childItems();
    QList<QGraphicsItem*> top;
    if (item->scene())
        for (QGraphicsItem* i : item->scene()->items(Qt::AscendingOrder))
            if (!i->parentItem()) top.append(i);
    return top;
}
} // namespace

void Display::toFront(QGraphicsItem* item) {
    if (!item) return;
    // Optional, so that siblings with negative z values count correctly instead of being compared
    // with 0.
    std::optional<qreal> highest;
    for (QGraphicsItem* sibling : siblingsOf(item))
        if (sibling != item)
            highest = std::max(highest.value_or(sibling->zValue()), sibling->zValue());
    // An item already strictly above the rest keeps its z value; a tie is raised. Among siblings
    // at 0 and 3, an item at 1 goes to 4.
    if (highest && item->zValue() <= *highest) item->setZValue(*highest + 1);
}

// Renumbers all siblings from 0, replacing their earlier z values. For A, B, C from the bottom,
// moving C to 0 gives C = 0, A = 1, B = 2. An index out of range is clamped to the bottom or top.
void Display::setDepth(QGraphicsItem* item, int index) {
    if (!item) return;
    QList<QGraphicsItem*> order = siblingsOf(item); // bottom to top
    order.removeAll(item);
    order.insert(qBound(0, index, int(order.size())), item);
    for (int i = 0; i < order.size(); ++i)
        order[i]->setZValue(i);
}

QImage Display::render(qreal scale) {
    if (scale <= 0) scale = _contentScale;
    QImage image(QSize(qRound(Width * scale), qRound(Height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, _antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    _scene.render(&p, QRectF(image.rect()), contentRect());
    return image;
}

bool Display::savePng(const QString& file, qreal scale) {
    // Encoded first and written as a whole, so a failed write leaves an earlier picture there.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!render(scale).save(&buffer, "PNG")) return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    return saveFile(file, png);
}

// ---- DisplayView --------------------------------------------------------------------------------

DisplayView::DisplayView(Display& display, QScreen* screen)
    : QGraphicsView(&display.scene())
    , _display(display) {
    // A window belongs to the screen its place lies on.
    if (screen) {
        // Screen and position are set before create(), so the native window is made there and the
        // space measured below is that screen's.
        setScreen(screen);
        move(screen->availableGeometry().topLeft());
    }
    // The native window is made now, so that its frame is known where the window system tells
    // it before the window is shown (X11 tells it only once a window manager framed it).
    create();
    const QWindow* window = windowHandle();
    const QSize available =
        window->screen()->availableGeometry().size().shrunkBy(window->frameMargins());
    setUp(fittingSize(Display::contentRect().size(), available));
}

DisplayView::DisplayView(Display& display, QSize size, QWidget* parent)
    : QGraphicsView(&display.scene(), parent)
    , _display(display) {
    setUp(size);
}

// Content of 320 by 480 gets 640 by 960 in 1920 by 1050. In 1366 by 738 the doubled height does
// not fit, so it stays 320 by 480.
QSize DisplayView::fittingSize(const QSizeF& content, const QSize& available) {
    const QSize twice = (content * 2).toSize();
    return twice.boundedTo(available) == twice ? twice : content.toSize();
}

void DisplayView::setUp(QSize size) {
    // The smaller ratio counts, as in resizeEvent(), but this is set only here: resizing the
    // window later does not change which image variants are chosen.
    _display.setContentScale(qMin(size.width() / Display::Width, size.height() / Display::Height));
    setSceneRect(Display::contentRect());
    // Without scroll bars and frame the viewport fills the widget, so resizeEvent() can work with
    // width() and height().
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    setAlignment(_display.alignment());
    setRenderHint(QPainter::Antialiasing, _display.antialiasing());
    setRenderHint(QPainter::SmoothPixmapTransform);
    setRenderHint(QPainter::TextAntialiasing);
    resize(size);
}

QPointF DisplayView::viewportPoint(const QPointF& scenePoint) const {
    return viewportTransform().map(scenePoint);
}

void DisplayView::paintEvent(QPaintEvent* event) {
    QGraphicsView::paintEvent(event);
    // The local copy keeps the function alive while it runs, even if it reassigns frameDrawn.
    if (const std::function<void()> drawn = frameDrawn) drawn();
}

void DisplayView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // Scale without the margin fitInView() keeps, so points map to whole pixels.
    const qreal s = qMin(width() / Display::Width, height() / Display::Height);
    // Replaces the transform, so repeated resizing does not accumulate. For 320 by 480 content an
    // 800 by 960 window gives min(2.5, 2) = 2, leaving 160 pixels of width uncovered.
    setTransform(QTransform::fromScale(s, s));
    centerOn(Display::contentRect().center());
}

} // namespace platform
