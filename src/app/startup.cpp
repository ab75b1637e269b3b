#include "startup.h"

#include "theme_6.h"

#include "tov/constants.h"
#include "tov/core_startup.h"
#include "tov/errors.h"
#include "tov/look_and_feel.h"
#include "tov/tov.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

#include "scene/screen.h"
#include "widgets/tab_bar.h"

#include "platform/display/display.h"
#include "platform/display/widget_kit.h"

namespace app {

using tov::AppContext;

widgets::TabBar& tabBar(AppContext& our) {
    return static_cast<widgets::TabBar&>(*our.tabbar);
}

std::unique_ptr<AppContext> startUp(tov::Platform platform, tov::AppSettings settings) {
    auto ctx = tov::startCore(platform, std::move(settings));
    AppContext& our = *ctx;
    TOV_REQUIRE(our.display, "Need a display to start the app on");
    // The tab bar module, which reads its colours from the constants.
    our.tabbar = std::make_unique<widgets::TabBar>(our);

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
