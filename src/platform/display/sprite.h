#pragma once

#include "display.h"

#include <memory>
#include <vector>

namespace platform {

class Timer;

// An image sheet: one picture cut into frame rectangles. Frames and the sheet's size are given
// in content units; the picture read by the "@2x" rule may have more pixels.
class ImageSheet {
public:
    // Loads the sheet picture; a sheet without picture when the file is missing.
    ImageSheet(const Display& display, const QString& path, std::vector<QRectF> frames,
               QSizeF sheetSize);
    // True when the picture could not be read.
    bool isNull() const { return _image.isNull(); }
    // The number of frames.
    int frameCount() const { return int(_frames.size()); }
    // Frame n (from 1) cut from the picture; a null image for other numbers.
    QImage frame(int n) const;
    // The size of frame n in content units.
    QSizeF frameSize(int n) const;

private:
    QImage _image;
    std::vector<QRectF> _frames;
    qreal _ratio = 1; // picture pixels per content unit
};

// A named run of a sheet's frames.
struct SpriteSequence {
    QString name;
    int start = 1;                     // first frame, from 1
    int count = 1;                     // number of frames
    int time = 1000;                   // ms for one pass through the frames
    int loopCount = 0;                 // passes before it stops; 0 plays without end
    QString loopDirection = "forward"; // "forward", "backward" (last to first) or "bounce"
};

// A looping sprite: shows the frames of its current sequence one after another on the clock.
// Its position is its top left corner; it is drawn at its size (the first frame's by default).
class Sprite final : public DisplayObject {
public:
    // A sprite of a sheet with its sequences; the first sequence is current.
    Sprite(Display& display, std::shared_ptr<const ImageSheet> sheet,
           std::vector<SpriteSequence> sequences, QGraphicsItem* parent = nullptr);
    ~Sprite() override;

    // Chooses a sequence by name and shows its first frame; false for an unknown name.
    bool setSequence(const QString& name);
    // The name of the current sequence.
    const QString& sequence() const { return _sequence.name; }
    // Starts (or goes on) playing the current sequence.
    void play();
    // Stops at the frame shown.
    void pause();
    // True while the frames change.
    bool isPlaying() const;
    // The sheet frame shown, from 1.
    int frame() const { return _frame; }
    // Sets the size it is drawn at.
    void setSize(const QSizeF& size);

    QRectF boundingRect() const override { return {QPointF(), _size}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    int frameAt(int tick) const;

    Display& _display;
    std::shared_ptr<const ImageSheet> _sheet;
    std::vector<SpriteSequence> _sequences;
    SpriteSequence _sequence;
    int _frame = 1;
    int _tick = 0;
    QSizeF _size;
    std::unique_ptr<Timer> _timer;
};

} // namespace platform
