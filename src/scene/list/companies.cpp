/*
 * Lists the company names in a shared picker list and stores the one chosen. Each entry rebuilds
 * _coList from the directory's names; without names an alert comes up over an empty list.
 */
#include "companies.h"

#include "picker.h"

#include "tov/app_context.h"
#include "tov/navigation.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

namespace {
const QString list = "LST_COMPANY";
}

void Companies::create(const platform::SceneEvent& e) {
    newBackdrop(e.view);
}

void Companies::enter(const platform::SceneEvent& e) {
    our.tovwidgets->hideTopTitle();
    const tov::Held<QStringList>& names = our.tov->companyNames();
    // The member outlives the visit, so without this the rows would double on the next entry.
    _coList.clear();
    if (names.isEmpty()) {
        alertNoData(our, "Company data not found.");
    } else {
        for (const QString& name : *names)
            _coList.push_back(choiceRow(name, false));
    }
    // _coList is copied into the call, so the member keeps its rows.
    newPickerList(our, list, e.view, "Please Choose a Company", _coList,
                  platform::Scrollbar::Always, [this](const platform::ListEvent& e) { chosen(e); });
    // On first use there is nothing to go back to.
    if (!our.tov->company().value_or(QString()).isEmpty())
        our.tovwidgets->showBackButton({.group = e.view});
}

void Companies::chosen(const platform::ListEvent& e) {
    // The caption is the company name itself, so these rows need no payload.
    our.tov->company(e.row.caption);
    our.tabbar->gotoDefault();
}

void Companies::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{list}});
    our.tovwidgets->hideBackButton();
}

} // namespace scene
