/*
 * Puts a picker wheel at the bottom of the display's top layer when created and takes it off when
 * removed, with an alert first if there are no company names.
 */
#include "pick_company.h"

#include "tov/app_context.h"
#include "tov/navigation.h"
#include "tov/tov.h"

#include "platform/display/stock_widgets.h"
#include "platform/native.h"

PickCompany::PickCompany(tov::AppContext& our, std::function<QStringList()> names)
    : our(our)
    , _names(std::move(names)) {
    if (!_names) _names = [&our] { return our.tov->companyNames().value(); };
}

void PickCompany::Create() {
    // The alert does not end Create: the wheel is still made. The names are asked for on each
    // call, and only their absence matters here.
    if (_names().isEmpty())
        our.native.showAlert("Alert", "Company data not found.", {"OK"},
                             [this](const platform::AlertAnswer& answer) {
                                 if (answer.action == "clicked") our.tabbar->gotoDefault();
                             });
    // The wheel draws in the display's pinned font, which is the system font `our.defaultFont`.
    Picker = our.stockWidgets->newPickerWheel(
        {.parent = our.display->layer(platform::Display::Layer::Top),
         .top = platform::Display::Height - platform::PickerWheel::Height,
         .columns = {{.labels = {"foo", "goo", "moo"}}}});
}

void PickCompany::Remove() {
    our.display->remove(Picker);
    Picker = nullptr;
}
