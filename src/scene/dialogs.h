#pragma once

// The screens' one-button dialogs: modal confirmation dialogs of the widget kit with the
// dialog icon and one button with the OK icon, whose release closes the dialog after its
// action.
#include "platform/display/widget.h"

#include <functional>
#include <optional>

namespace tov {
struct AppContext;
}

namespace scene {

// The dialog icon of the theme's icon sheet (a dialog's title icon, never seen in this theme).
constexpr int dialogIcon = 14;

struct OneButtonDialog {
    QString name;
    platform::Measure width;
    int fadeInTime = 500;
    QString title; // never seen in this theme
    QString text;
    QString button;
    platform::Measure y = "center";
    // The button's width (an equal share: the whole row), and whether it starts a row.
    std::optional<platform::Measure> buttonWidth;
    bool buttonOnItsOwnRow = false;
    std::function<void()> onRelease; // nothing but closing when absent
};

void newOneButtonDialog(tov::AppContext& our, OneButtonDialog dialog);

} // namespace scene
