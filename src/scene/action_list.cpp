/*
 * Builds the rows and the list of an action screen from the colours, sizes and scale in the app
 * context. Callers make rows with headerRow() and actionRow(), then pass them to newActionList(),
 * which hands them to the GUI kit along with the selection handler.
 */
#include "action_list.h"

#include "list_look.h"

#include "tov/app_context.h"
#include "tov/constants.h"

#include "platform/display/widget_kit.h"

namespace scene {

platform::ListRow headerRow(const tov::AppContext& our, const QString& caption) {
    // Every header row carries the same id, so the id cannot tell one section from another.
    return {.caption = caption,
            .id = "Header",
            .textColor = our.tovThemeColorSep,
            .bgColor = our.tovThemeColorHead,
            .selectable = false};
}

platform::ListRow actionRow(const tov::AppContext& our, const QString& id, const QString& caption) {
    // Fields not named here, such as the background, keep the defaults of ListRow.
    return {.caption = caption, .id = id, .textColor = our.const_->colors.green1};
}

void newActionList(tov::AppContext& our, const QString& name, platform::Group* view,
                   const QString& title, std::vector<platform::ListRow> rows,
                   platform::ListHandler onSelect) {
    our.GUI->newList({.name = name,
                      .parent = view,
                      .x = "center",
                      .y = 0,
                      .width = platform::Display::Width,
                      .height = platform::Display::Height - our.iconBarHeight - 10,
                      .scale = qreal(our.GUIScale),
                      .caption = title,
                      .rows = std::move(rows),
                      .textColor = our.defaultTextColor,
                      .border = listShadow(),
                      .onSelect = std::move(onSelect)});
}

} // namespace scene
