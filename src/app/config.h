#pragma once

#include "platform/display/display.h"

// The content area the screens lay out against; the platform reads it at launch, before any
// of the app's code runs.
namespace config {
inline platform::ContentArea contentArea() {
    return {.size = {320, 480},
            .alignment = Qt::AlignHCenter | Qt::AlignVCenter,
            .antialias = false,
            .audioFrequency = 44100,
            // Taken when the content is scaled by 1.75 or more, in this order.
            .imageSuffixes = {{"@2", 1.75}, {"@2x", 1.75}}};
}
} // namespace config
