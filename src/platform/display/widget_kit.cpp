/*
 * Makes, finds and destroys widgets by name. The calls for new widgets claim the name, build the
 * widget and pass it to attach, which parents, scales, fits, registers and places it; dialogs take
 * a path of their own, with a veil and a fade. The kit keeps guarded pointers and treats a widget
 * that has left the scene as gone. The widgets refer to the kit's shared record, so a new theme or
 * colour reaches them at the next repaint.
 */
#include "widget_kit.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace platform {

namespace {
// The black veil behind a dialog: covers the content, swallows touches, fades in by itself.
class Veil final : public DisplayObject {
public:
    explicit Veil(QGraphicsItem* parent)
        : DisplayObject(parent) {}
    QRectF boundingRect() const override { return Display::contentRect(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->fillRect(boundingRect(), QColor(0, 0, 0, qRound(_alpha)));
    }
    void setAlpha(qreal alpha) {
        _alpha = alpha;
        update();
    }

protected:
    // An accepted press stays with the veil; if it were ignored, it would pass on to the widgets
    // underneath.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

private:
    qreal _alpha = 0;
};
} // namespace

WidgetKit::WidgetKit(Display& display)
    : _shared{.display = display} {}

WidgetKit::~WidgetKit() {
    // Outermost first: a window takes its children, a dialog its veil.
    QList<QPointer<Widget>> made;
    for (const QPointer<Widget>& w : std::as_const(_widgets))
        if (w && !w->window()) made << w;
    // Deleting one widget can take others with it, so each guarded pointer is tested again just
    // before its delete.
    for (const QPointer<Widget>& w : std::as_const(made))
        if (w) delete outermost(w);
}

// The new theme is in force even when the result is false, with empty frames where a sheet is
// missing. Existing widgets are repainted here but not fitted again, so they keep their sizes.
bool WidgetKit::loadTheme(const Theme& theme, const QString& folder) {
    _shared.theme = theme;
    _shared.sheets = ThemeSheets(theme, folder, _shared.display);
    for (const QString& line : _shared.sheets.errors())
        error(line);
    _shared.display.scene().update();
    return _shared.sheets.errors().isEmpty();
}

void WidgetKit::setThemeColor(const QColor& color) {
    _shared.themeColor = color;
    _shared.display.scene().update();
}

void WidgetKit::error(const QString& message) const {
    if (_logLevel >= 1) qWarning().noquote() << "widget kit:" << message;
}

void WidgetKit::info(const QString& message) const {
    if (_logLevel >= 2) qInfo().noquote() << "widget kit:" << message;
}

bool WidgetKit::claim(const QString& name) const {
    if (name.isEmpty()) {
        error("a widget needs a name; nothing made");
        return false;
    }
    // The check goes through find, not the table, so the name of a widget that has left the scene
    // can be taken again.
    if (find(name)) {
        error(QStringLiteral("the name %1 is in use; nothing made").arg(name));
        return false;
    }
    return true;
}

// The order of the steps matters: percentages need the scale, alignment needs the shown size, and
// the window has to adopt the widget before it lays out its rows.
template <class W> W* WidgetKit::attach(W* w, const Parent& parent) {
    Window* window = nullptr;
    if (!parent.window.isEmpty()) {
        window = get<Window>(parent.window);
        if (!window)
            error(QStringLiteral("%1: there is no window %2; put on the top layer")
                      .arg(w->name(), parent.window));
    }
    QGraphicsItem* parentItem = window         ? static_cast<QGraphicsItem*>(window)
                                : parent.group ? static_cast<QGraphicsItem*>(parent.group)
                                               : _shared.display.layer(Display::Layer::Top);
    const QRectF inner = window ? window->innerRect() : Display::contentRect();
    const Placement& pl = w->placement();
    const qreal scale = pl.scale > 0 ? pl.scale : 1;
    // Percentages are shares of the parent as shown, so they are divided by the scale.
    auto request = [scale](const Measure& m, qreal length) {
        std::optional<qreal> v = m.size(length);
        // Half of a 300-point parent at scale 2 is requested as 75, which shows as 150. A size in
        // points is not divided: 100 points show as 200.
        if (v && m.kind() == Measure::Kind::Percent) *v /= scale;
        return v;
    };
    w->setParentItem(parentItem);
    w->setScale(scale);
    Widget* base = w;
    // Called through the base type because the kit is a friend of Widget, not necessarily of the
    // classes that override fit.
    base->setSize(base->fit(request(pl.width, inner.width()), request(pl.height, inner.height()),
                            inner.size() / scale));
    _widgets.insert(w->name(), w);
    Display::toFront(w);
    if (window) window->adopt(w);
    if (window && pl.layout) {
        window->layout();
    } else {
        const QSizeF shown = w->shownSize();
        // An "auto" place falls back to the left or top inner edge. Alignment uses the shown size,
        // so a scaled widget still ends flush with the far edge.
        w->setPos(pl.x.place(inner.left(), inner.width(), shown.width()).value_or(inner.left()),
                  pl.y.place(inner.top(), inner.height(), shown.height()).value_or(inner.top()));
    }
    info(QStringLiteral("made %1").arg(w->name()));
    return w;
}

Window* WidgetKit::newWindow(const WindowOptions& o) {
    return claim(o.name) ? attach(new Window(_shared, o), o.parent) : nullptr;
}

Button* WidgetKit::newButtonOf(Widget::Kind kind, const ButtonOptions& o) {
    if (!claim(o.name)) return nullptr;
    Button* b = attach(new Button(_shared, kind, o), o.parent);
    b->enable(o.enabled);
    return b;
}

Button* WidgetKit::newButton(const ButtonOptions& o) {
    return newButtonOf(Widget::Kind::Button, o);
}

Button* WidgetKit::newShapeButton(const ButtonOptions& o) {
    return newButtonOf(Widget::Kind::ShapeButton, o);
}

Button* WidgetKit::newSquareButton(const ButtonOptions& o) {
    return newButtonOf(Widget::Kind::SquareButton, o);
}

Label* WidgetKit::newLabel(const LabelOptions& o) {
    return claim(o.name) ? attach(new Label(_shared, o), o.parent) : nullptr;
}

Text* WidgetKit::newText(const TextOptions& o) {
    return claim(o.name) ? attach(new Text(_shared, o), o.parent) : nullptr;
}

ProgressBar* WidgetKit::newProgressBar(const ProgressOptions& o) {
    return claim(o.name) ? attach(new ProgressBar(_shared, o), o.parent) : nullptr;
}

FramedImage* WidgetKit::newImage(const ImageOptions& o) {
    if (!claim(o.name)) return nullptr;
    QImage image = o.image;
    // A file takes precedence over an image given in the options; either way the null check below
    // comes before a widget is built.
    if (!o.file.isEmpty()) {
        image = _shared.display.loadImage(o.file);
        // Its own size is in points: a "@2x" file keeps the size of the plain one.
        image.setDevicePixelRatio(_shared.display.pixelRatio(o.file));
    }
    if (image.isNull()) {
        error(QStringLiteral("%1: no picture in %2; nothing made")
                  .arg(o.name, _shared.display.imageFile(o.file)));
        return nullptr;
    }
    return attach(new FramedImage(_shared, o, image), o.parent);
}

ListWidget* WidgetKit::newList(const ListOptions& o) {
    return claim(o.name) ? attach(new ListWidget(_shared, o), o.parent) : nullptr;
}

// The dialog's handler, then its closing, unless the handler closed it already.
WidgetHandler WidgetKit::closingAfter(WidgetHandler handler) {
    return [this, handler = std::move(handler)](const WidgetEvent& e) {
        // The handler may close the dialog itself, or close it and open another under the same
        // name. The pointer taken beforehand is then null or no longer what find returns, so the
        // newly opened one is spared.
        const QPointer<Widget> dialog = find(e.name);
        if (handler) handler(e);
        if (dialog && find(e.name) == dialog) destroy(e.name);
    };
}

Dialog* WidgetKit::newDialog(const DialogOptions& options) {
    if (!claim(options.name)) return nullptr;
    DialogOptions o = options;
    o.onRelease = closingAfter(options.onRelease);
    // A dialog and its veil share a group of their own on top of the dialog layer.
    Group* holder = _shared.display.newGroup(_shared.display.layer(Display::Layer::Dialogs));
    Display::toFront(holder);
    // The veil joins the group before the dialog; among siblings of equal z the earlier one is
    // drawn beneath.
    auto* veil = new Veil(holder);
    auto* dialog = new Dialog(_shared, o);
    dialog->setParentItem(holder);
    const qreal scale = o.scale > 0 ? o.scale : 1;
    dialog->setScale(scale);
    const QRectF content = Display::contentRect();
    std::optional<qreal> width = o.width.size(content.width());
    if (width && o.width.kind() == Measure::Kind::Percent) *width /= scale;
    Widget* base = dialog;
    // The height is left to fit, so the dialog follows its content; a percentage width was divided
    // by the scale as in attach.
    base->setSize(base->fit(width, std::nullopt, content.size() / scale));
    const QSizeF shown = dialog->shownSize();
    dialog->setPos(o.x.place(0, content.width(), shown.width()).value_or(0),
                   o.y.place(0, content.height(), shown.height()).value_or(0));
    _widgets.insert(o.name, dialog);

    // Closing the dialog during the fade can delete the veil as well; a step that still arrives
    // then finds guard null and does nothing.
    QPointer<Veil> guard = veil;
    _shared.display.animate(Dialog::VeilFadeMs, [guard](qreal t) {
        if (guard) guard->setAlpha(t * Dialog::VeilAlpha);
    });
    // The fade-in has to start from transparent. The veil is a sibling, not a child, so this
    // opacity does not touch its own fade.
    dialog->setOpacity(0);
    _shared.display.transition(dialog, {.alpha = o.alpha, .time = o.fadeInTime});
    info(QStringLiteral("opened %1").arg(o.name));
    return dialog;
}

Widget* WidgetKit::find(const QString& name) const {
    auto it = _widgets.constFind(name);
    if (it == _widgets.constEnd()) return nullptr;
    Widget* w = it->data();
    // A widget whose group left the display (a purged scene) no longer exists.
    return w && w->scene() ? w : nullptr;
}

// A dialog is handled through the group that also holds its veil. Removing the dialog alone would
// leave the veil covering the content and swallowing touches.
QGraphicsItem* WidgetKit::outermost(Widget* widget) const {
    return widget->kind() == Widget::Kind::Dialog ? widget->parentItem() : widget;
}

void WidgetKit::destroyWidget(Widget* widget) {
    // Children go first, so that each gives up its own name and is logged before the window is
    // removed.
    if (auto* window = dynamic_cast<Window*>(widget))
        for (Widget* child : window->children())
            destroyWidget(child);
    auto it = _widgets.find(widget->name());
    // The name may have passed to a newer widget, whose entry must stay; hence the comparison
    // before erasing.
    if (it != _widgets.end() && it->data() == widget) _widgets.erase(it);
    if (Window* owner = widget->window()) owner->forget(widget);
    info(QStringLiteral("destroyed %1").arg(widget->name()));
    _shared.display.remove(outermost(widget));
}

bool WidgetKit::destroy(const QString& name) {
    Widget* w = find(name);
    if (!w) return false;
    destroyWidget(w);
    return true;
}

bool WidgetKit::bringToFront(const QString& name) {
    Widget* w = find(name);
    if (!w) return false;
    Display::toFront(outermost(w));
    return true;
}

QStringList WidgetKit::names() const {
    QStringList out;
    // Entries of widgets that vanished with their group stay in the table until the name is
    // reused, so each key is checked through find.
    for (auto it = _widgets.constBegin(); it != _widgets.constEnd(); ++it)
        if (find(it.key())) out << it.key();
    out.sort();
    return out;
}

} // namespace platform
