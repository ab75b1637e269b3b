#pragma once

#include "scene/screen.h"

namespace platform {
struct ListEvent;
}

namespace scene {

// The country picker "scene.list.countries": the directory's countries in one list; a choice
// stores the country and goes on to the state picker.
class Countries : public Screen {
public:
    using Screen::Screen;

    // A background rectangle four times the content's size.
    void create(const platform::SceneEvent& e) override;
    // The list "LST_COUNTRY" under "Please Choose Your Country", and the back button.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list and hides the back button.
    void exit(const platform::SceneEvent& e) override;

private:
    void chosen(const platform::ListEvent& e);

    QString _next;
};

} // namespace scene
