#pragma once

#include <QString>

#include <optional>

namespace tov {

// The values that differ between deployments, read once at start-up from an INI file.
// The shared API key lives only here: never in the source tree, a log or a file of the app.
struct AppSettings {
    QString apiBase;                   // api/base: the API base address, ending in "/tov/api/"
    QString apiUser = "primary";       // api/user
    QString apiKey;                    // api/key: the 40-character shared key
    QString siteRoot;                  // site/root: an http or https address, no trailing "/"
    QString siteBlog;                  // site/blog: the blog's root, no trailing "/"
    QString probeHost;                 // probe/host: a public web host for the connection probe
    quint16 probePort = 80;            // probe/port
    QString contactSupport;            // contact/support: the support mail address
    QString contactDeveloper;          // contact/developer: the developer's mail address
    QString socialFacebook;            // social/facebook: absolute address of a social page
    QString socialGoogleplus;          // social/googleplus: absolute address of a social page
    QString positionSource = "system"; // position/source: "system", "nmea:FILE" or "fixed:LAT,LONG"

    // Reads the file; on failure gives nothing and sets error to one line for the user.
    static std::optional<AppSettings> load(const QString& path, QString* error);
};

} // namespace tov
