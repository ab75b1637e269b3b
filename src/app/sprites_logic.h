#pragma once

namespace platform {
class Display;
class Sprite;
} // namespace platform

// `sprites_logic`: the looping loading animation laid faintly over the content area.
namespace sprites_logic {

// Plays the sheet "sprites.png" (described by `sprites`) backward, 500 ms a pass, without end,
// at alpha 0.1 over the whole content area on the display's top level. The sprite stays for
// the rest of the run; it is returned only so that a caller can look at it.
platform::Sprite* addSprite(platform::Display& display);

} // namespace sprites_logic
