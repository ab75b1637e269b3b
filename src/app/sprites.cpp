/*
 * Describes the loading sheet in one shared record, built on the first call. Frame numbers count
 * from 1, so "1" is the first rectangle, the rightmost at x 106.
 */
#include "sprites.h"

std::optional<int> SheetDescriptor::getFrameIndex(const QString& name) const {
    const auto found = frameIndex.find(name);
    if (found == frameIndex.end()) return std::nullopt;
    return found->second;
}

const SheetDescriptor& sprites() {
    static const SheetDescriptor descriptor{
        .sheet = {.frames = {QRectF(106, 2, 50, 50), QRectF(54, 2, 50, 50), QRectF(2, 2, 50, 50)},
                  .sheetContentSize = QSizeF(158, 54)},
        .frameIndex = {{"1", 1}, {"2", 2}, {"3", 3}}};
    return descriptor;
}
