#pragma once

#include "screen.h"

namespace platform {
struct ListEvent;
}

namespace scene {

// The settings screen "scene.settings": the directory's home page, its blog and a mail to
// support; clearing the stored location, finding it again and clearing the cache. Every action
// runs at once, without asking.
class Settings : public Screen {
public:
    using Screen::Screen;

    // The list "LST_USER_SETTINGS" under the title "SETTINGS", nothing marked.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list and any back button.
    void exit(const platform::SceneEvent& e) override;

private:
    void chosen(const platform::ListEvent& e);
};

} // namespace scene
