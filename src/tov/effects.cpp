#include "effects.h"

#include "errors.h"

#include "platform/display/display.h"

namespace tov {

void Effects::fade(FadeOptions o) {
    TOV_REQUIRE(o.item, "You must pass an item to fade in item");
    TOV_REQUIRE(o.alphaLow.has_value(), "You must pass a low alpha");
    TOV_REQUIRE(o.alphaHigh.has_value(), "You must pass a high alpha");
    const qreal target = o.alpha.value_or(*o.alphaLow);
    FadeOptions next = o;
    next.alpha = o.alpha == o.alphaLow ? *o.alphaHigh : *o.alphaLow;
    // The transition stops by itself when the item is deleted, and so does the pulse.
    _display.transition(
        o.item, {.alpha = target, .time = o.time, .onComplete = [this, next] { fade(next); }});
}

} // namespace tov
