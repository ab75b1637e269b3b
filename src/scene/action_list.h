#pragma once

// The full-screen list of actions that the social and settings screens show: header rows that
// choose nothing and green action rows, each chosen row reported with its position.
#include "platform/display/list.h"

namespace tov {
struct AppContext;
}

namespace scene {

// A section header: the list header colours of the colour scheme, not selectable.
platform::ListRow headerRow(const tov::AppContext& our, const QString& caption);
// A row whose id names its action, in green1.
platform::ListRow actionRow(const tov::AppContext& our, const QString& id, const QString& caption);

// Makes the list in a screen's view: centred at the top, full width, down to 10 points above
// the tab bar's space, with a title row and a shadow border.
void newActionList(tov::AppContext& our, const QString& name, platform::Group* view,
                   const QString& title, std::vector<platform::ListRow> rows,
                   platform::ListHandler onSelect);

} // namespace scene
