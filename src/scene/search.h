#pragma once

#include "screen.h"

#include "tov/search_args.h"

#include "platform/display/widget.h"

#include <QStringList>

#include <functional>

namespace tov {
struct ValueWatchReport;
}

namespace scene {

// The search screen "scene.search" (the Search tab): the search laid out as a sentence of
// widgets ("Find a Rep From", the company, "Near", the city, state and country, SEARCH), the
// wait for automatic location, and the rep search in advance while the screen is shown.
class Search : public Screen {
public:
    // Puts `our.getSearchArgs` on the app context.
    explicit Search(tov::AppContext& our);

    // A background rectangle twice the content's size.
    void create(const platform::SceneEvent& e) override;
    // Builds the sentence from the selection of this moment; waits for automatic location or
    // offers "Choose a Location" when the location is incomplete; welcomes a user without a
    // company.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the screen's widgets, stops the "search" watcher and pauses the location wait.
    void exit(const platform::SceneEvent& e) override;

    // Set once a wait has found a complete location; never set back in a run.
    bool locationFound() const { return _locationFound; }

private:
    // Replaces what stands for the location by the city, state and country buttons.
    void showLocationButtons();
    // Makes SEARCH anew at the end of the window and asks for the "search" watcher.
    void addSearchButton();
    void addChooseLocationButton();
    // A green button in the window that opens a picker (or does what it is given).
    void addChoiceButton(const QString& name, const QString& kind,
                         platform::WidgetHandler onRelease);
    void layOut();

    void findLocation();
    void checkLocation();
    void locationTimedOut();
    void searchInAdvance(const tov::ValueWatchReport& report);

    void search();
    void welcome();
    void askForCity();
    void notReady(const tov::SearchArgs& args);
    void gotoScene(const QString& scene);

    // Every widget the screen made itself, in creation order; never emptied.
    QStringList _widgets;
    bool _locationFound = false;
};

} // namespace scene
