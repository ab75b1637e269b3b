#include "picker.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/navigation.h"

#include "platform/display/scene_manager.h"
#include "platform/display/widget_kit.h"
#include "platform/native.h"

namespace scene {

namespace {
// The arrow of the theme's icon sheet.
constexpr int arrowIcon = 6;
} // namespace

platform::ListRow choiceRow(const QString& caption, bool arrow, QVariant payload) {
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
                      .border = {.kind = platform::Border::Kind::Shadow,
                                 .color = Qt::black,
                                 .corner = 0,
                                 .offset = 0,
                                 .alpha = 64},
                      .onSelect = std::move(onSelect)});
}

void alertNoData(tov::AppContext& our, const QString& message) {
    our.native.showAlert("Alert", message, {"OK"}, [&our](const platform::AlertAnswer& answer) {
        if (answer.action == "clicked") our.tabbar->gotoDefault();
    });
}

QString nextSceneOr(const QVariantMap& params, const QString& fallback) {
    const QString next = params.value("nextScene").toString();
    return next.isEmpty() ? fallback : next;
}

void gotoWithSelectorsTransition(tov::AppContext& our, const QString& scene) {
    const tov::SceneTransition& t = our.const_->selectors.sceneTransitonArgs;
    our.sceneManager->gotoScene(scene, {.effect = t.effect, .time = t.time});
}

} // namespace scene
