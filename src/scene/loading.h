#pragma once

#include "screen.h"

namespace platform {
class Spinner;
}

namespace scene {

// "scene.loading": "Loading..." on white, with a spinner while it is shown. Nothing leads here.
class Loading : public Screen {
public:
    using Screen::Screen;

    void create(const platform::SceneEvent& e) override;
    void enter(const platform::SceneEvent& e) override;
    void exit(const platform::SceneEvent& e) override;

private:
    platform::Spinner* _spinner = nullptr;
};

} // namespace scene
