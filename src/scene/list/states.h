#pragma once

#include "scene/screen.h"

namespace platform {
struct ListEvent;
}

namespace scene {

// The state picker "scene.list.states": the states or provinces of the chosen country in one
// list; a choice stores the state and goes on to the city picker.
class States : public Screen {
public:
    using Screen::Screen;

    // A background rectangle four times the content's size.
    void create(const platform::SceneEvent& e) override;
    // The list "LST_STATE" under "Please Choose Your State", and the back button.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list and hides the back button.
    void exit(const platform::SceneEvent& e) override;

private:
    void chosen(const platform::ListEvent& e);

    QString _next;
};

} // namespace scene
