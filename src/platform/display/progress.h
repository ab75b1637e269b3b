#pragma once

#include "widget.h"

namespace platform {

struct ProgressOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "auto";
    Measure width = "90%";
    Measure height = "auto"; // progress bars are one frame high
    qreal scale = 1;
    QString caption;
    std::function<QString(qreal value)>
        formatter; // the caption for a value; the caption as given when absent
    qreal value = 0;
    std::optional<QColor> color;     // tint of the track; the fill keeps the theme colour
    std::optional<QColor> textColor; // the theme's widget text colour when absent
    qreal fontSize = 0;
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A progress bar: a track, a fill over the value's share of its width, and a centred caption
// with a shadow. Values outside 0..1 are taken as the nearest bound.
class ProgressBar : public Widget {
public:
    // A progress bar; the kit makes it.
    ProgressBar(const WidgetShared& shared, const ProgressOptions& options);
    // The value, 0..1.
    qreal value() const { return _value; }
    // Sets the value, clamped to 0..1.
    void setValue(qreal value);
    QString shownCaption() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;

private:
    ProgressOptions _o;
    qreal _value = 0;
};

struct ImageOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "auto";
    Measure width = "auto"; // "auto" takes the picture's own size in points
    Measure height = "auto";
    qreal scale = 1;
    QString file; // read by the display's "@2x" rule; relative paths are in the resources
    QImage image; // used when no file is given (its device pixel ratio counts)
    Border border;
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A framed image: the picture stretched to fill the widget exactly, with an optional border.
class FramedImage : public Widget {
public:
    // A framed image of a picture; the kit makes it (never of a missing picture).
    FramedImage(const WidgetShared& shared, const ImageOptions& options, QImage image);
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;

private:
    ImageOptions _o;
    QImage _image;
};

} // namespace platform
