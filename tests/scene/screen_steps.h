#pragma once

// Steps that the screen tests share: reaching a tab's screen and choosing a list row, as a
// user does.
#include "support/display_app.h"
#include "support/pixels.h"

#include "widgets/tab_bar.h"

#include "platform/display/list.h"
#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"
#include "platform/display/widget_kit.h"

#include "tov/widgets.h"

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
// machine has no connection, and the marker is no part of the screen); gives the picture, a
// null one when it was not saved.
inline QImage screenshotOfTab(tov::AppSettings settings, int tab, const QString& name,
                              qreal scale) {
    DisplayApp app(std::move(settings), {}, scale);
    if (!openTab(app, tab)) return {};
    app.our().tovwidgets->deleteOfflineLabel();
    return QImage(app.driver.screenshot(QString("%1@%2x.png").arg(name).arg(scale), scale));
}

// True when a list's header row (the first) is drawn in black and the action row under it in
// green, as the colour scheme "white" has them, in a picture at `scale`.
inline bool headerBlackAndActionGreen(const QImage& shot, qreal scale) {
    const QRectF header(0, 40, 320, 40), action(0, 80, 320, 40);
    const QColor black(0, 0, 0), green1(76, 217, 100);
    return pixelsNear(shot, header, scale, black, 40) > 20 &&
           pixelsNear(shot, header, scale, green1, 40) == 0 &&
           pixelsNear(shot, action, scale, green1, 40) > 20 &&
           pixelsNear(shot, action, scale, black, 40) == 0;
}

} // namespace testing
