#pragma once

// What the company, country and state pickers share: one full-screen list of choices under a
// title, and the alert that stands in for missing data.
#include "scene/screen.h"

#include "platform/display/list.h"

namespace tov {
struct AppContext;
}

namespace scene {

// A choice row: the caption and, for the country and state pickers, the theme's arrow icon.
platform::ListRow choiceRow(const QString& caption, bool arrow, QVariant payload = {});

// Makes the list over the whole screen in a screen's view, with a title row and a shadow
// border; its rows take the list's text colour and the theme's row background.
void newPickerList(tov::AppContext& our, const QString& name, platform::Group* view,
                   const QString& title, std::vector<platform::ListRow> rows,
                   platform::Scrollbar scrollbar, platform::ListHandler onSelect);

// The alert "Alert" with the message and one button "OK", which leads to the Search tab.
void alertNoData(tov::AppContext& our, const QString& message);

// The scene a choice leads to: the scene change's parameter "nextScene" when given, else the
// default.
QString nextSceneOr(const QVariantMap& params, const QString& fallback);

// The selectors' transition: each forward step of choosing a location.
void gotoWithSelectorsTransition(tov::AppContext& our, const QString& scene);

// A step of choosing a location (the country, the state): on a backdrop, a list of choices
// with arrows under a title, or the alert when the directory gave none, and the back button.
// A choice is stored and leads on to the next step.
class LocationPicker : public Screen {
public:
    struct Step {
        QString list;   // the list's name
        QString title;  // its title row
        QString next;   // where a choice leads unless the scene change names a scene
        QString noData; // the alert's message
    };

    LocationPicker(tov::AppContext& our, Step step)
        : Screen(our)
        , _step(std::move(step)) {}

    // The backdrop.
    void create(const platform::SceneEvent& e) override;
    // The list or the alert, and the back button.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the list and hides the back button.
    void exit(const platform::SceneEvent& e) override;

protected:
    // The choices; none when the directory gave no data.
    virtual std::vector<platform::ListRow> choices() const = 0;
    // Stores the chosen row.
    virtual void choose(const platform::ListRow& row) = 0;

private:
    void chosen(const platform::ListEvent& e);

    Step _step;
    QString _next;
};

} // namespace scene
