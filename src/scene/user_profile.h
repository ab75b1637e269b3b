#pragma once

#include "screen.h"

#include <QJsonObject>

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

    // The picture's address: the site root, "/" and the rep's picture path; nothing when the
    // path is missing or could lead elsewhere (a scheme, a host, a leading "/", a "\" or "..").
    static std::optional<QString> pictureUrl(const QString& siteRoot, const QJsonObject& rep);
    // The rep's full profile on the site, the uid percent-escaped.
    static QString fullProfileUrl(const tov::AppContext& our, const QJsonObject& rep);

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
