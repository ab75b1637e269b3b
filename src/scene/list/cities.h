#pragma once

#include "scene/screen.h"

#include "platform/display/list.h"

namespace tov {
struct ValueWatchReport;
}

namespace scene {

// The city picker "scene.list.cities": waits behind a loading bar until the chosen state's
// cities are in memory, then offers their initial letters and, for a letter, the cities that
// begin with it, in one list; a choice stores the city and returns to the search screen.
class Cities : public Screen {
public:
    using Screen::Screen;

    // Hides the top title; a background rectangle four times the content's size.
    void create(const platform::SceneEvent& e) override;
    // Requests the cities when none are in memory, shows the loading bar and watches for them.
    void enter(const platform::SceneEvent& e) override;
    // Stops the watch and destroys what the entry made.
    void exit(const platform::SceneEvent& e) override;

    // The letter rows and, in the same order, the city list behind each: a group per letter
    // from "A" to "Z" (lower-case and accented first letters folded to it) and a last group
    // "#" for names that begin with anything else; groups without cities are left out. Each
    // city list has the letter list as its parent list.
    struct Groups {
        std::shared_ptr<platform::RowList> letters;
        std::vector<std::shared_ptr<const platform::RowList>> cities;
    };
    static Groups groups(const QStringList& cityNames);

private:
    void citiesChanged(const tov::ValueWatchReport& report, platform::Group* view);
    void build(platform::Group* view);
    void chosen(const platform::ListEvent& e);

    bool _built = false;
    Groups _groups;
    QString _target;
};

} // namespace scene
