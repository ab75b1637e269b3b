#include "startup.h"

#include "config.h"

namespace app {

using tov::AppContext;

std::unique_ptr<AppContext> startUp(tov::Platform platform, tov::AppSettings settings,
                                    StartupSwitches switches)
{
    // 1. The desktop has no status bar to hide.
    // 2. Create `our`.
    auto ctx = std::make_unique<AppContext>(platform, std::move(settings));
    AppContext& our = *ctx;
    // 3-5. Where the app runs, the location switches and the test position.
    our.inSimulator = platform.inSimulator;
    our.fakelocation = false;
    our.domapview = true;
    our.fake_lat = 33.736168;
    our.fake_long = -112.096305;

    // 7. The settings.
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

    // 8-12. The file system and JSON come with the platform; then the constants and utilities.
    our.const_ = std::make_unique<tov::Constants>(our.settings);
    // 9-10. The directory data, sharing the constants, and its rep search.
    our.tov = std::make_unique<tov::Tov>(our);
    our.tov->reps = std::make_unique<tov::Reps>(our);
    our.utils = std::make_unique<tov::Utils>(our);
    // 15. Automatic location; nothing reads the position until a screen asks.
    our.tov->location = std::make_unique<tov::Location>(our);

    // 16. Debug lines also go to "debug.log" (nothing is written at debug level 0).
    our.utils->debugToFile = true;
    our.utils->debugFileName = "debug.log";

    // 18. The shared random generator, seeded from the clock in whole seconds.
    our.random.seed(std::mt19937::result_type(our.clock.nowSeconds()));
    our.random();

    // 22-23. The URL data service and the device identifier.
    our.urldata = std::make_unique<tov::UrlData>(our);
    our.const_->uuid = our.urldata->getUUID();
    our.utils->bugx("uuid is " + *our.const_->uuid);

    // 24-25.
    our.defaultTextColor = our.const_->colors.green1;
    our.reps.current = {};

    // 26.
    if (switches.skipAppStart)
        return ctx;

    // 31-32.
    our.GUIScale = 1;
    our.urldata->s.cacheTime = 1;
    // 39.
    our.const_->screen.content.top = 0 + our.titleBarHeight;
    // 40. Holds the event loop until the connection attempt ends.
    our.urldata->warnIfNoInternet();
    // 41. The first directory requests; their answers arrive later through the processors.
    our.tov->loadCompanies();
    our.tov->loadCountries();
    our.tov->loadStates();
    our.tov->loadCities();
    return ctx;
}

} // namespace app
