#include "core_startup.h"

#include "constants.h"
#include "effects.h"
#include "location.h"
#include "reps.h"
#include "tov.h"
#include "utils/urldata/urldata.h"
#include "utils/utils.h"
#include "widgets.h"

#include "platform/display/display.h"
#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"
#include "platform/native.h"

namespace tov {

std::unique_ptr<AppContext> startCore(Platform platform, AppSettings settings) {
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

    // The stock widgets and the scene manager, which purges a screen on every scene change.
    if (our.display) {
        our.stockWidgets = std::make_unique<platform::StockWidgets>(*our.display);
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

    return ctx;
}

} // namespace tov
