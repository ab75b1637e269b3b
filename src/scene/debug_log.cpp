/*
 * Shows the debug log in a text box and offers to mail it. Entering reads the log once into _log,
 * and both the text box and the mail body use that copy, so what is sent is what was on screen.
 * The mail button is found again by name when it has to change.
 */
#include "debug_log.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

#include "platform/display/widget.h"
#include "platform/display/widget_kit.h"
#include "platform/native.h"

namespace scene {

using platform::Display;

void DebugLog::enter(const platform::SceneEvent& e) {
    our.tovwidgets->showBackButton({.group = e.view});
    // A log without text becomes an empty string, so the text box and the mail are still made,
    // just empty.
    _log = our.utils->getDebugLogContents().text.value_or(QString());
    our.tovwidgets->addButton({.name = "DEBUG_BUTTON",
                               .group = e.view,
                               .caption = "Email Debug Log",
                               .color = our.const_->colors.green1,
                               .fontSize = qreal(our.const_->fonts.normal.size),
                               .onRelease = [this](const platform::WidgetEvent&) { emailLog(); }});
    our.display->newTextBox(e.view, QRectF(0, 40, Display::Width, Display::Height - 40), _log);
}

void DebugLog::exit(const platform::SceneEvent&) {
    our.GUI->destroy("DEBUG_BUTTON");
    our.tovwidgets->hideBackButton();
}

void DebugLog::emailLog() {
    // The button says "Email sent" only when the composer opened; otherwise it stays for a retry.
    const bool opened = our.native.showMailComposer(
        {.to = our.settings.contactDeveloper, .subject = "[TOVApp] Debug Log", .body = _log});
    // Looked up after the composer call, and null if no widget has that name.
    platform::Widget* button = our.get("DEBUG_BUTTON");
    if (!opened || !button) return;
    button->setCaption("Email sent");
    button->enable(false);
}

} // namespace scene
