#pragma once

#include "screen.h"

namespace scene {

// The free-listing screen "scene.getlisted": invites reps to claim a free basic listing on the
// directory's site and points to the blog for featured listings.
class GetListed : public Screen {
public:
    using Screen::Screen;

    // A white backdrop of four times the content area behind everything of the screen.
    void create(const platform::SceneEvent& e) override;
    // The window "WINDOW_GETLISTED" with three texts and two buttons, one below the other.
    void enter(const platform::SceneEvent& e) override;
    // Destroys every widget named in `our.currentWidgets`, empties it, removes a web view.
    void exit(const platform::SceneEvent& e) override;

private:
    void addFreeListingButton();
};

} // namespace scene
