#pragma once

// Reading colours off a rendered display, for checks of what a user sees.
#include <QColor>
#include <QImage>
#include <QRectF>

#include <cstdlib>

namespace testing {

// The number of pixels inside a rectangle of content points, in an image rendered at `scale`,
// whose colour is within `tolerance` of `colour` on each channel.
inline int pixelsNear(const QImage& image, const QRectF& points, qreal scale, const QColor& colour,
                      int tolerance = 6) {
    const QRect area =
        QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect() & image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// True when every pixel inside a rectangle of content points has the colour (within
// `tolerance`).
inline bool allNear(const QImage& image, const QRectF& points, qreal scale, const QColor& colour,
                    int tolerance = 0) {
    const QRect area =
        QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect() & image.rect();
    return pixelsNear(image, points, scale, colour, tolerance) == area.width() * area.height();
}

// The part of an image rendered at `scale` that shows a rectangle of content points.
inline QImage crop(const QImage& image, const QRectF& points, qreal scale) {
    return image.copy(QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect());
}

} // namespace testing
