#pragma once

#include "screen.h"

#include "platform/display/list.h"

namespace tov {
struct ValueWatchReport;
}

namespace scene {

// The search results "scene.search_results": waits behind a loading bar for the rep search's
// answer, then builds once per entry one section per listing role that has fitting reps, in
// the roles' order, each a header row over its reps in a fresh random order; without any it
// shows the "Need Help?" dialog. Choosing a rep makes it the current rep and opens the profile.
class SearchResults : public Screen {
public:
    using Screen::Screen;

    // Shows the back button, the default top title, a backdrop and the loading bar "Searching...",
    // and watches the rep list and the no-reps flag every 100 ms.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list, stops the watch, removes the loading bar, back button and top title and
    // unsets `our.backScene`; a shown dialog stays until its button is released.
    void exit(const platform::SceneEvent& e) override;

    // The rows of the results: per role in order, a header row and then the role's reps (only
    // those of `city` for the city and local listings) in the order `order` leaves them in.
    // Empty when no rep fits any section.
    static std::vector<platform::ListRow> sections(const tov::AppContext& our,
                                                   const QJsonObject& reps,
                                                   const std::optional<QString>& city,
                                                   const std::function<void(QStringList&)>& order);

private:
    void repListChanged(const tov::ValueWatchReport& report, platform::Group* view);
    void build(platform::Group* view);
    void showNeedHelp();
    void chosen(const platform::ListEvent& e);

    bool _built = false;
};

} // namespace scene
