/*
 * Turns a theme's picture files into numbered frames and icons for the widgets. The constructor
 * checks each file's header and starts its decode, on another thread where one can be had; the
 * first request for a frame, icon or mask waits for the result. Frames and icons are then cut by
 * number, frames tinted if asked, and cached. The const getters fill these caches without a lock,
 * so they belong on the GUI thread.
 */
#include "theme.h"

#include "display.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace platform {

ThemeSheets::ThemeSheets(const Theme& theme, const QString& folder, const Display& display)
    : _frameSize(theme.widgetFrameSize)
    , _widgetSheetSize(theme.widgetSheetSize)
    , _iconFrameSize(theme.iconFrameSize)
    , _iconSheetSize(theme.iconSheetSize) {
    // Only the header is read here: a file that is missing or no picture is reported at once.
    auto load = [&](const QString& file) {
        const QString path = display.imageFile(QDir(folder).filePath(file));
        if (!QImageReader(path).canRead())
            _errors << QStringLiteral("theme image not found: %1").arg(path);
        return Sheet(path);
    };
    _widgets = load(theme.widgetGraphics);
    _icons = load(theme.iconGraphics);
    _mask = load(theme.maskImage);
    for (const QString& sound : theme.SoundFiles) {
        QString path = QDir(folder).filePath(sound);
        if (QDir::isRelativePath(path) && !display.resourceFolder().isEmpty())
            path = QDir(display.resourceFolder()).filePath(path);
        // A missing sound keeps its place as an empty entry, so the numbers of the others hold:
        // without the second file, sound(3) still gives the third.
        _sounds << (QFileInfo::exists(path) ? path : QString());
    }
}

ThemeSheets::Sheet::Sheet(const QString& file)
    // Decoded at first use instead when no thread can be had.
    : _decoded(std::async(std::launch::async | std::launch::deferred, [file] {
        return QImageReader(file).read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    })) {}

const QImage& ThemeSheets::Sheet::image() const {
    static const QImage none;
    return _decoded.valid() ? _decoded.get() : none;
}

// Positions are counted on the nominal sheet, then scaled to the pixels of the file. With frames
// of 40 on a sheet of 512 there are 12 whole frames per row, so frame 14 lies at (40, 40); in a
// file 1024 pixels wide the ratio is 2 and the cut is 80 by 80 pixels at (80, 80).
QPixmap ThemeSheets::cut(const QImage& sheet, int n, qreal frameSize, int sheetSize) {
    if (sheet.isNull() || n < 1 || frameSize <= 0 || sheetSize <= 0) return {};
    const int perRow = int(sheetSize / frameSize);
    const qreal ratio = qreal(sheet.width()) / sheetSize;
    const QRectF nominal(((n - 1) % perRow) * frameSize, ((n - 1) / perRow) * frameSize, frameSize,
                         frameSize);
    const QRect rect(QRectF(nominal.topLeft() * ratio, nominal.size() * ratio).toRect());
    if (!sheet.rect().contains(rect)) return {};
    return QPixmap::fromImage(sheet.copy(rect));
}

QPixmap ThemeSheets::frame(int n, const QColor& tint) const {
    const QColor colour = tint.isValid() ? tint : QColor(Qt::white);
    const auto key = qMakePair(n, colour.rgba());
    if (auto it = _frames.constFind(key); it != _frames.constEnd()) return *it;
    QPixmap pixmap = cut(_widgets.image(), n, _frameSize, _widgetSheetSize);
    if (!pixmap.isNull() && colour.rgb() != QColor(Qt::white).rgb()) {
        // Multiply the colours by the tint, keeping the frame's own alpha.
        const QImage original =
            pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage tinted = original;
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(tinted.rect(), QColor(colour.red(), colour.green(), colour.blue()));
        // Multiplying by an opaque colour turns transparent pixels into solid tint; this step
        // brings the alpha back from the untouched copy.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, original);
        p.end();
        pixmap = QPixmap::fromImage(tinted);
    }
    // Null results are stored too, so a number outside the sheet is not cut again.
    _frames.insert(key, pixmap);
    return pixmap;
}

QPixmap ThemeSheets::icon(int n) const {
    if (auto it = _iconCache.constFind(n); it != _iconCache.constEnd()) return *it;
    QPixmap pixmap = cut(_icons.image(), n, _iconFrameSize, _iconSheetSize);
    _iconCache.insert(n, pixmap);
    return pixmap;
}

} // namespace platform
