#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// A sprite sheet's description: its frame rectangles in frame order and the whole sheet's size,
// in content units, and the frame numbers by frame name.
struct SheetDescriptor {
    struct Sheet {
        std::vector<QRectF> frames;
        QSizeF sheetContentSize;
    };
    Sheet sheet;
    std::map<QString, int> frameIndex;

    // The frame rectangles and the sheet's size.
    const Sheet& getSheet() const { return sheet; }
    // The frame number of a frame name; nothing for another name.
    std::optional<int> getFrameIndex(const QString& name) const;
};

// `sprites`: the loading sprite's three frames of 50 by 50, side by side from right to left.
const SheetDescriptor& sprites();
