#pragma once

#include "constants.h"
#include "offline_marker.h"
#include "settings.h"
#include "utils/urldata/urldata.h"
#include "utils/utils.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "platform/native.h"

#include <QColor>
#include <QStringList>

#include <memory>
#include <random>

namespace tov {

// The platform services the app runs on, made by the executable (or a test) before start-up.
struct Platform {
    platform::Clock& clock;
    platform::Folders& fileSystem;
    platform::Http& http;
    platform::NativeServices& native;
    bool inSimulator = false;
};

// `our`: the app-wide context, made once by start-up and reachable from every module.
struct AppContext {
    AppContext(Platform platform, AppSettings settings)
        : clock(platform.clock), fileSystem(platform.fileSystem), http(platform.http),
          native(platform.native), settings(std::move(settings))
    {
    }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Platform services.
    platform::Clock& clock;
    platform::Folders& fileSystem;
    platform::Http& http;
    platform::NativeServices& native;
    const AppSettings settings;
    // The app-wide dispatcher of named events.
    UrlDataDispatcher events;
    // The shared random generator, seeded once at start-up from the clock in whole seconds.
    std::mt19937 random;

    // Settings and switches set by start-up.
    bool inSimulator = false;
    bool fakelocation = false;
    bool domapview = true;
    double fake_lat = 33.736168;
    double fake_long = -112.096305;
    QString tovColorScheme;
    QStringList tovColorSchemes;
    QString defaultFont;
    int iconBarHeight = 0;
    int iconHeight = 0;
    int titleBarHeight = 0;
    int utils_debug_level = 0;
    QString tovThemeName;
    int tovListItemHeight = 0;
    QStringList currentWidgets;
    QColor defaultTextColor;
    int GUIScale = 1;

    // The current rep chosen in the results; empty until then.
    struct Reps {
        struct Current {
            QString name;
            QJsonObject info;
            bool isEmpty() const { return name.isEmpty() && info.isEmpty(); }
        } current;
    } reps;

    // The loaded modules, in the order start-up loads them.
    std::unique_ptr<Utils> utils;
    std::unique_ptr<Constants> const_;
    std::unique_ptr<UrlData> urldata;

    // Where the "Offline" marker shows; the widget building blocks once the display exists.
    OfflineMarker* offlineMarker = nullptr;
};

} // namespace tov
