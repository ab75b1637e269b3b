#include "startup.h"

#include "theme_6.h"

#include "tov/errors.h"

#include "scene/screen.h"
#include "widgets/tab_bar.h"

#include "platform/display/display.h"

namespace app {

using tov::AppContext;

widgets::TabBar& tabBar(AppContext& our) {
    return static_cast<widgets::TabBar&>(*our.tabbar);
}

std::unique_ptr<AppContext> startUp(tov::Platform platform, tov::AppSettings settings,
                                    StartupSwitches switches) {
    // The desktop has no status bar to hide. Then `our`, empty.
    auto ctx = std::make_unique<AppContext>(platform, std::move(settings));
    AppContext& our = *ctx;
    // Where the app runs, the location switches and the test position.
    our.inSimulator = platform.native.isSimulator();
    our.fakelocation = false;
    our.domapview = true;
    our.fake_lat = 33.736168;
    our.fake_long = -112.096305;

    // A rectangle twice the content size at the origin, below everything else.
    if (our.display) {
        const QRectF twice(0, 0, 2 * platform::Display::Width, 2 * platform::Display::Height);
        our.display->newRect(our.display->layer(platform::Display::Layer::Base), twice);
    }

    // The settings every other module reads.
    our.tovColorScheme = "white";
    our.tovColorSchemes = {"white", "pink", "teal", "green", "purple"};
    our.defaultFont = tov::systemFontFamily();
    our.iconBarHeight = 47;
    our.iconHeight = 44;
    our.titleBarHeight = 40;
    our.utils_debug_level = 0;
    our.tovThemeName = "theme_6";
    our.tovListItemHeight = 80;
    our.currentWidgets.clear();

    // The file system and JSON come with the platform; then the constants and utilities.
    our.const_ = std::make_unique<tov::Constants>(our.settings);
    // The directory data, sharing the constants, and its rep search.
    our.tov = std::make_unique<tov::Tov>(our);
    our.tov->reps = std::make_unique<tov::Reps>(our);
    our.utils = std::make_unique<tov::Utils>(our);
    // The fade effect and the widget building blocks.
    if (our.display) our.toveffects = std::make_unique<tov::Effects>(*our.display);
    our.tovwidgets = std::make_unique<tov::Widgets>(our);
    // Automatic location; nothing reads the position until a screen asks.
    our.tov->location = std::make_unique<tov::Location>(our);

    // Debug lines also go to "debug.log" (nothing is written at debug level 0).
    our.utils->debugToFile = true;
    our.utils->debugFileName = "debug.log";

    // The shared random generator, seeded from the clock in whole seconds.
    our.random.seed(std::mt19937::result_type(our.clock.nowSeconds()));
    our.random();

    // The stock widgets, the tab bar module and the scene manager, which purges a
    // screen on every scene change.
    if (our.display) {
        our.stockWidgets = std::make_unique<platform::StockWidgets>(*our.display);
        our.tabbar = std::make_unique<widgets::TabBar>(our);
        our.sceneManager = std::make_unique<platform::SceneManager>(*our.display);
        our.sceneManager->setPurgeOnSceneChange(true);
    }

    // The URL data service and the device identifier, read from its entry or made anew.
    our.urldata = std::make_unique<tov::UrlData>(our);
    our.const_->uuid = our.urldata->getUUID();
    our.utils->bugx("uuid is " + *our.const_->uuid);

    // The list text colour and an empty current rep.
    our.defaultTextColor = our.const_->colors.green1;
    our.reps.current = {};

    // Without the app start: the core modules alone, no widgets, probe or requests.
    if (switches.skipAppStart) return ctx;
    TOV_REQUIRE(our.display, "Need a display to start the app on");

    // Marketing, the colour schemes, the widget kit and `our.get`.
    our.tovmarketing = std::make_unique<tov::Marketing>();
    our.look = std::make_unique<tov::LookAndFeel>(our);
    our.GUI = std::make_unique<platform::WidgetKit>(*our.display);
    // The offline marker is a widget: it can show from here on.
    our.offlineMarker = our.tovwidgets.get();
    our.GUIScale = 1;
    // From here on a stored answer is fresh for one second.
    our.urldata->s.cacheTime = 1;
    // The colour scheme, then the theme with its colour; only errors reach the console.
    our.look->chooseColorScheme(our.tovColorScheme);
    our.GUI->loadTheme(theme_6(our), "themes/" + our.tovThemeName + "/");
    our.GUI->setThemeColor(our.tovThemeColor);
    our.GUI->setLogLevel(1);
    // The main group lies above the views of all screens.
    our.main.group = our.display->newGroup(our.display->layer(platform::Display::Layer::Main));
    // The content starts below the title band.
    our.const_->screen.content.top = 0 + our.titleBarHeight;
    // The connection test holds the event loop until its attempt ends.
    our.urldata->warnIfNoInternet();
    // The first directory requests; their answers arrive later through the processors.
    our.tov->loadCompanies();
    our.tov->loadCountries();
    our.tov->loadStates();
    our.tov->loadCities();
    // The hardware back key: quit on the search screen, else back as the back button goes.
    our.utils->addHardwareBackKeyHandler();
    // The screens, each a scene under its module's name.
    scene::registerScreens(our);
    // The tab bar, then its first tab, which shows the search screen.
    tabBar(our).createTabBar();
    tabBar(our).gotoDefault();
    return ctx;
}

} // namespace app
