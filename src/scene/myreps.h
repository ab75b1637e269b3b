#pragma once

#include "screen.h"

namespace scene {

// "scene.myreps": a placeholder text on pale green. Nothing leads here.
class MyReps : public Screen {
public:
    using Screen::Screen;

    void create(const platform::SceneEvent& e) override;
};

} // namespace scene
