/*
 * Gives the doubled sheet the same frame names and numbers, so a name finds the same picture in
 * both.
 */
#include "sprites@2x.h"

const SheetDescriptor& sprites2x() {
    static const SheetDescriptor descriptor{
        .sheet = {.frames = {QRectF(212, 4, 100, 100), QRectF(108, 4, 100, 100),
                             QRectF(4, 4, 100, 100)},
                  .sheetContentSize = QSizeF(316, 108)},
        .frameIndex = {{"1", 1}, {"2", 2}, {"3", 3}}};
    return descriptor;
}
