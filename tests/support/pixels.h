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

// The mean difference per channel (0..255) between two pictures of the same size.
inline double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QColor c = x.pixelColor(i, j);
            const QColor d = y.pixelColor(i, j);
            sum += std::abs(c.red() - d.red()) + std::abs(c.green() - d.green()) +
                   std::abs(c.blue() - d.blue());
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace testing
