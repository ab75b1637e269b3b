#pragma once

// What the app's lists share in their look.
#include "platform/display/widget.h"

namespace scene {

// The theme's right-hand arrow on a row that leads further (the icon sheet's number).
constexpr int arrowIcon = 6;

// The faint black panel behind a list.
inline platform::Border listShadow() {
    return {.kind = platform::Border::Kind::Shadow,
            .color = Qt::black,
            .corner = 0,
            .offset = 0,
            .alpha = 64};
}

} // namespace scene
