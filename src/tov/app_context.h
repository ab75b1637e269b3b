#pragma once

#include "settings.h"
#include "utils/watchers.h"

#include "platform/dispatcher.h"
#include "platform/position.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace platform {
class Clock;
class Display;
class Folders;
class Group;
class Http;
class NativeServices;
class SceneManager;
class StockWidgets;
class Timer;
class WebView;
class Widget;
class WidgetKit;
} // namespace platform

namespace tov {

// The modules of `our`; each file that uses one includes its header.
struct Constants;
class Effects;
class LookAndFeel;
class Navigation;
class OfflineMarker;
struct SearchArgs;
class Tov;
class UrlData;
struct UrlDataEvent;
class Utils;
class Widgets;

// The platform services the app runs on, made by the executable (or a test) before start-up.
struct Platform {
    platform::Clock& clock;
    platform::Folders& fileSystem;
    platform::Http& http;
    platform::NativeServices& native;
    // The device position; without one, map views never get a position.
    platform::PositionSource* position = nullptr;
    // The display the app draws on; start-up goes no further than its core modules without one.
    platform::Display* display = nullptr;
};

// The module `tov.marketing`: loaded at start-up, read by nothing.
struct Marketing {};

// `our`: the app-wide context, made once by start-up and reachable from every module.
struct AppContext {
    AppContext(Platform platform, AppSettings settings);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Platform services.
    platform::Clock& clock;
    platform::Folders& fileSystem;
    platform::Http& http;
    platform::NativeServices& native;
    platform::PositionSource* position;
    platform::Display* display;
    const AppSettings settings;
    // The app-wide dispatcher of named events (tov::UrlDataDispatcher).
    platform::Dispatcher<UrlDataEvent> events;
    // The shared random generator, seeded once at start-up from the clock in whole seconds.
    std::mt19937 random;

    // Settings and switches: empty until start-up sets them, which gives them their values.
    bool inSimulator = false;
    bool fakelocation = false;
    bool domapview = false;
    double fake_lat = 0;
    double fake_long = 0;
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
    int GUIScale = 0;

    // The current rep chosen in the results; empty until then.
    struct Reps {
        struct Current {
            QString name;
            QJsonObject info;
            bool isEmpty() const { return name.isEmpty() && info.isEmpty(); }
        } current;
    } reps;

    // The loaded modules, in the order start-up loads them.
    std::unique_ptr<Tov> tov;
    std::unique_ptr<Utils> utils;
    std::unique_ptr<Constants> const_;
    std::unique_ptr<UrlData> urldata;

    // The value watchers by tag: their timers, their previous tick's values, their stop flags.
    ValueWatchers changingValuesTimer;

    // Automatic location: the hidden map view and its position timer while one reads, the
    // last position record read from the view, and the fix (`long` is a keyword: `long_`).
    std::unique_ptr<platform::MapView> map;
    std::unique_ptr<platform::Timer> mapTimer;
    std::optional<platform::UserLocation> loc;
    std::optional<double> lat;
    std::optional<double> long_;

    // Where the "Offline" marker shows: the widget building blocks, or a test's stand-in.
    OfflineMarker* offlineMarker = nullptr;

    // The display's side, made by start-up once a display is given.
    std::unique_ptr<Effects> toveffects;
    std::unique_ptr<Widgets> tovwidgets;
    std::unique_ptr<platform::StockWidgets> stockWidgets;
    std::unique_ptr<Navigation> tabbar;
    std::unique_ptr<platform::SceneManager> sceneManager;
    std::unique_ptr<Marketing> tovmarketing;
    std::unique_ptr<LookAndFeel> look;
    std::unique_ptr<platform::WidgetKit> GUI;
    // The colour scheme's theme colour, list header text and list header background.
    QColor tovThemeColor;
    QColor tovThemeColorSep;
    QColor tovThemeColorHead;
    // The group above every screen's view: the tab bar and the app-wide chrome.
    struct Main {
        platform::Group* group = nullptr;
    } main;
    // The search inputs read fresh from the selection; the search screen sets it when it is
    // registered, the results screen reads it too.
    std::function<SearchArgs()> getSearchArgs;
    // The search screen's wait for automatic location; set anew on each of its entries.
    std::function<void()> findLocation;
    // The scene that back navigation returns to; unset on most screens.
    std::optional<QString> backScene;
    // The loading bar's animation while one runs.
    std::unique_ptr<platform::Timer> tmpTimer;
    // The web view that createWebView shows, until its close button or a screen removes it.
    std::unique_ptr<platform::WebView> webViewObj;

    // The widget the kit holds under a name, or nothing.
    platform::Widget* get(const QString& name) const;
};

} // namespace tov
