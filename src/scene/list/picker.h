#pragma once

// What the company, country and state pickers share: one full-screen list of choices under a
// title, and the alert that stands in for missing data.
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

} // namespace scene
