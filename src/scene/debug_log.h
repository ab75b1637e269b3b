#pragma once

#include "screen.h"

#include <QString>

namespace scene {

// "scene.debug_log": the debug log in a text box, and a button that mails it to the developer.
class DebugLog : public Screen {
public:
    using Screen::Screen;

    // Shows the back button, reads the log and shows it under "Email Debug Log".
    void enter(const platform::SceneEvent& e) override;
    // Removes the button and the back button; the text box goes with the view.
    void exit(const platform::SceneEvent& e) override;

private:
    // Mails the log read on entry, then shows "Email sent" and disables the button.
    void emailLog();

    QString _log;
};

} // namespace scene
