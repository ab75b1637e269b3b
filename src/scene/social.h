#pragma once

#include "screen.h"

namespace platform {
struct ListEvent;
}

namespace scene {

// The social screen "scene.social": links to the directory's pages on four social networks and
// a mail to tell a friend about the app.
class Social : public Screen {
public:
    using Screen::Screen;

    // The list "LST_SOCIAL" under the title "Social Sharing".
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list.
    void exit(const platform::SceneEvent& e) override;

private:
    void chosen(const platform::ListEvent& e);
    void emailAFriend();
};

} // namespace scene
