/*
 * Holds the building blocks of the picker screens and the common flow of a location step.
 * LocationPicker asks its subclass for rows on entry, shows them in one list, and on selection
 * lets the subclass store the row before moving on. The destination is fixed on entry in _next,
 * from the scene change's parameters or the step's default.
 */
#include "picker.h"

#include "scene/list_look.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/navigation.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

#include "platform/display/scene_manager.h"
#include "platform/display/widget_kit.h"
#include "platform/native.h"

namespace scene {

platform::ListRow choiceRow(const QString& caption, bool arrow, QVariant payload) {
    // Icon 0 stands for a row without an arrow.
    return {.caption = caption, .iconR = arrow ? arrowIcon : 0, .payload = std::move(payload)};
}

void newPickerList(tov::AppContext& our, const QString& name, platform::Group* view,
                   const QString& title, std::vector<platform::ListRow> rows,
                   platform::Scrollbar scrollbar, platform::ListHandler onSelect) {
    our.GUI->newList({.name = name,
                      .parent = view,
                      .x = "center",
                      .y = "center",
                      .width = "100%",
                      .height = "100%",
                      .scale = qreal(our.GUIScale),
                      .caption = title,
                      .rows = std::move(rows),
                      .textColor = our.defaultTextColor,
                      .scrollbar = scrollbar,
                      .border = listShadow(),
                      .onSelect = std::move(onSelect)});
}

void alertNoData(tov::AppContext& our, const QString& message) {
    // The handler runs later and holds the context by reference, so the context must outlive the
    // alert. Any answer other than "clicked" leaves the current screen in place.
    our.native.showAlert("Alert", message, {"OK"}, [&our](const platform::AlertAnswer& answer) {
        if (answer.action == "clicked") our.tabbar->gotoDefault();
    });
}

QString nextSceneOr(const QVariantMap& params, const QString& fallback) {
    // A missing key yields an invalid variant whose text is empty, so an absent and an empty
    // "nextScene" both take the fallback.
    const QString next = params.value("nextScene").toString();
    return next.isEmpty() ? fallback : next;
}

void gotoWithSelectorsTransition(tov::AppContext& our, const QString& scene) {
    const tov::SceneTransition& t = our.const_->selectors.sceneTransitonArgs;
    our.sceneManager->gotoScene(scene, {.effect = t.effect, .time = t.time});
}

void LocationPicker::create(const platform::SceneEvent& e) {
    newBackdrop(e.view);
}

void LocationPicker::enter(const platform::SceneEvent& e) {
    our.tovwidgets->hideTopTitle();
    _next = nextSceneOr(e.params, _step.next);
    std::vector<platform::ListRow> rows = choices();
    // The list is made even without rows, so the alert appears over an empty titled list and exit
    // has the same widget to destroy in both cases.
    if (rows.empty()) alertNoData(our, _step.noData);
    newPickerList(our, _step.list, e.view, _step.title, std::move(rows), platform::Scrollbar::Auto,
                  [this](const platform::ListEvent& e) { chosen(e); });
    our.tovwidgets->showBackButton({.group = e.view});
}

void LocationPicker::chosen(const platform::ListEvent& e) {
    // Stored before the scene change, so that the next screen can already read the choice on
    // entry.
    choose(e.row);
    gotoWithSelectorsTransition(our, _next);
}

void LocationPicker::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{_step.list}});
    our.tovwidgets->hideBackButton();
}

} // namespace scene
