#include "countries.h"

#include "picker.h"

#include "tov/app_context.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

namespace {
const QString list = "LST_COUNTRY";
}

void Countries::create(const platform::SceneEvent& e) {
    our.display->newRect(e.view,
                         QRectF(0, 0, 4 * platform::Display::Width, 4 * platform::Display::Height));
}

void Countries::enter(const platform::SceneEvent& e) {
    our.tovwidgets->hideTopTitle();
    _next = nextSceneOr(e.params, "scene.list.states");
    const tov::Held<QJsonObject>& countries = our.tov->countries();
    std::vector<platform::ListRow> rows;
    if (countries.isEmpty()) {
        alertNoData(our, "Country data not found.");
    } else {
        // The map's own order: the rows are not sorted.
        for (auto it = countries->begin(); it != countries->end(); ++it)
            rows.push_back(choiceRow(it.value().toString(), true, it.key()));
    }
    newPickerList(our, list, e.view, "Please Choose Your Country", std::move(rows),
                  platform::Scrollbar::Auto, [this](const platform::ListEvent& e) { chosen(e); });
    our.tovwidgets->showBackButton({.group = e.view});
}

void Countries::chosen(const platform::ListEvent& e) {
    our.tov->country(e.row.payload.toString());
    gotoWithSelectorsTransition(our, _next);
}

void Countries::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{list}});
    our.tovwidgets->hideBackButton();
}

} // namespace scene
