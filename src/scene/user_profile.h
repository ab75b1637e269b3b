#pragma once

#include "screen.h"

namespace scene {

// The rep profile "scene.user_profile": the current rep's picture, name and five buttons that
// mail, text or call the rep, open the rep's web site or the rep's full profile on the site.
// Entered, it shows the back button and downloads the picture; it is built when that download
// of this very entry ends (at once, with the fallback picture, when the rep has no picture on
// the site's host).
class UserProfile : public Screen {
public:
    using Screen::Screen;

    // A white backdrop of four times the content area.
    void create(const platform::SceneEvent& e) override;
    // Names the picture's file and address, shows the back button, starts the download.
    void enter(const platform::SceneEvent& e) override;
    // Destroys the window and the picture, unsets `our.backScene`, removes the chrome.
    void exit(const platform::SceneEvent& e) override;

private:
    void build(platform::Group* view, const QString& pictureFile);
    void addWindow(platform::Group* view, qreal half);
    void email();
    void text();
    void call();
    void showFailure(const QString& message);

    // Counts entries and exits, so that a download knows whether its entry is still current.
    quint64 _entry = 0;
    bool _built = false;
};

} // namespace scene
