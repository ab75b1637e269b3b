#pragma once

#include "scene/screen.h"

#include "platform/display/list.h"

namespace scene {

// The company picker "scene.list.companies": the directory's companies in one list; a choice
// stores the company and returns to the Search tab.
class Companies : public Screen {
public:
    using Screen::Screen;

    // A background rectangle four times the content's size.
    void create(const platform::SceneEvent& e) override;
    // The list "LST_COMPANY" under "Please Choose a Company"; the back button once a company
    // has been chosen.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list and hides the back button.
    void exit(const platform::SceneEvent& e) override;

private:
    void chosen(const platform::ListEvent& e);

    // The company rows, built anew on each entry.
    std::vector<platform::ListRow> _coList;
};

} // namespace scene
