#include "states.h"

#include "picker.h"

#include "tov/app_context.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

namespace {
const QString list = "LST_STATE";
}

void States::create(const platform::SceneEvent& e) {
    our.display->newRect(e.view,
                         QRectF(0, 0, 4 * platform::Display::Width, 4 * platform::Display::Height));
}

void States::enter(const platform::SceneEvent& e) {
    our.tovwidgets->hideTopTitle();
    _next = nextSceneOr(e.params, "scene.list.cities");
    // The state map comes first: reading it loads the names with it.
    const bool haveStates = !our.tov->states().isEmpty();
    const tov::Held<QStringList>& names = our.tov->stateNames();
    std::vector<platform::ListRow> rows;
    if (!haveStates || names.isEmpty()) {
        alertNoData(our, "State data not found.");
    } else {
        for (const QString& name : *names)
            rows.push_back(choiceRow(name, true));
    }
    newPickerList(our, list, e.view, "Please Choose Your State", std::move(rows),
                  platform::Scrollbar::Auto, [this](const platform::ListEvent& e) { chosen(e); });
    our.tovwidgets->showBackButton({.group = e.view});
}

void States::chosen(const platform::ListEvent& e) {
    our.tov->state(e.row.caption);
    gotoWithSelectorsTransition(our, _next);
}

void States::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{list}});
    our.tovwidgets->hideBackButton();
}

} // namespace scene
