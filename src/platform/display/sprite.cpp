/*
 * Cuts numbered frames out of one picture and plays them as a scene item. A sprite holds a running
 * tick, which its current sequence turns into a sheet frame counted from 1. Each timer step
 * advances the tick, works out the frame and asks for a repaint; painting then fetches that frame
 * from the shared sheet.
 */
#include "sprite.h"

#include "platform/timer.h"

#include <QPainter>

namespace platform {

ImageSheet::ImageSheet(const Display& display, const QString& path, std::vector<QRectF> frames,
                       QSizeF sheetSize)
    : _image(display.loadImage(path))
    , _frames(std::move(frames)) {
    // Only the widths set the ratio: 640 pixels for a 320 unit sheet give 2. The guard avoids
    // dividing by zero and leaves 1.
    if (!_image.isNull() && sheetSize.width() > 0) _ratio = _image.width() / sheetSize.width();
}

QImage ImageSheet::frame(int n) const {
    if (_image.isNull() || n < 1 || n > frameCount()) return {};
    const QRectF f = _frames[n - 1];
    return _image.copy(QRectF(f.topLeft() * _ratio, f.size() * _ratio).toRect());
}

QSizeF ImageSheet::frameSize(int n) const {
    return n >= 1 && n <= frameCount() ? _frames[n - 1].size() : QSizeF();
}

Sprite::Sprite(Display& display, std::shared_ptr<const ImageSheet> sheet,
               std::vector<SpriteSequence> sequences, QGraphicsItem* parent)
    : DisplayObject(parent ? parent : display.layer(Display::Layer::Base))
    , _display(display)
    , _sheet(std::move(sheet))
    , _sequences(std::move(sequences)) {
    if (!_sequences.empty())
        _sequence = _sequences.front();
    else
        _sequence.count = _sheet ? qMax(1, _sheet->frameCount()) : 1;
    _frame = frameAt(0);
    if (_sheet) _size = _sheet->frameSize(_frame);
}

Sprite::~Sprite() = default;

bool Sprite::setSequence(const QString& name) {
    for (const SpriteSequence& s : _sequences)
        if (s.name == name) {
            _sequence = s;
            _tick = 0;
            _frame = frameAt(0);
            update();
            return true;
        }
    return false;
}

// The sheet frame shown at a tick of the sequence.
int Sprite::frameAt(int tick) const {
    const int n = qMax(1, _sequence.count);
    int i = tick % n;
    if (_sequence.loopDirection == "backward") {
        i = n - 1 - i;
    } else if (_sequence.loopDirection == "bounce" && n > 1) {
        // The end frames are not doubled at the turns: 4 frames have a period of 6 and give
        // offsets 0, 1, 2, 3, 2, 1.
        const int period = 2 * n - 2;
        i = tick % period;
        if (i >= n) i = period - i;
    }
    return _sequence.start + i;
}

void Sprite::play() {
    if (isPlaying()) return;
    const int n = qMax(1, _sequence.count);
    const int delay = qMax(1, _sequence.time / n);
    const int period = _sequence.loopDirection == "bounce" && n > 1 ? 2 * n - 2 : n;
    // The first frame already shows, so one step fewer is needed: 2 loops over 4 forward frames
    // take 7 steps and end on the last frame.
    const int ticks = _sequence.loopCount > 0 ? _sequence.loopCount * period - 1 : 0;
    _timer = std::make_unique<Timer>(_display.clock(), delay, qMax(0, ticks), [this](int) {
        _frame = frameAt(++_tick);
        update();
    });
}

void Sprite::pause() {
    _timer.reset();
}

bool Sprite::isPlaying() const {
    return _timer && _timer->isActive();
}

void Sprite::setSize(const QSizeF& size) {
    // Must come before _size changes, because the scene still indexes the item by its old bounding
    // rectangle.
    prepareGeometryChange();
    _size = size;
}

void Sprite::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!_sheet) return;
    const QImage image = _sheet->frame(_frame);
    if (image.isNull()) return;
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(boundingRect(), image);
}

} // namespace platform
