#pragma once

// Steps that the screen tests share: reaching a tab's screen and choosing a list row, as a
// user does.
#include "support/display_app.h"

#include "widgets/tab_bar.h"

#include "platform/display/list.h"
#include "platform/display/stock_widgets.h"
#include "platform/display/widget_kit.h"

namespace testing {

// Taps tab n (from 1) once the change under way (start-up's own, at first) has ended; true
// once its screen is shown.
inline bool openTab(DisplayApp& app, int tab) {
    if (!app.driver.waitForScene(app.our().sceneManager->currentScene())) return false;
    platform::TabBar& bar = *app.tabbar().bar();
    app.driver.tap(bar.tabRect(tab).center());
    return app.driver.waitForScene(bar.tab(tab).id);
}

// Taps row n (from 1) of a list and lets the list report it; false when there is no such row.
inline bool chooseRow(DisplayApp& app, const QString& list, int row) {
    const auto* widget = app.our().GUI->get<platform::ListWidget>(list);
    if (!widget || widget->rowRect(row).isEmpty()) return false;
    app.driver.tap(widget->rowRect(row).center());
    app.wait(platform::ListWidget::SelectDelayMs);
    return true;
}

// Opens tab n and saves its screen as NAME@SCALEx.png, without the offline marker (the test
// machine has no connection, and the marker is no part of the screen); true when saved.
inline bool screenshotOfTab(tov::AppSettings settings, int tab, const QString& name, qreal scale) {
    DisplayApp app(std::move(settings), {}, scale);
    if (!openTab(app, tab)) return false;
    app.our().tovwidgets->deleteOfflineLabel();
    return !app.driver.screenshot(QString("%1@%2x.png").arg(name).arg(scale), scale).isEmpty();
}

} // namespace testing
