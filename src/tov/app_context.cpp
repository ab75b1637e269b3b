/*
 * Binds the platform services and settings into the shared context; the module pointers start null
 * and are filled later by start-up.
 */
#include "app_context.h"

#include "constants.h"
#include "effects.h"
#include "look_and_feel.h"
#include "navigation.h"
#include "tov.h"
#include "utils/urldata/urldata.h"
#include "utils/utils.h"
#include "widgets.h"

#include "platform/display/scene_manager.h"
#include "platform/display/stock_widgets.h"
#include "platform/display/widget_kit.h"
#include "platform/native.h"
#include "platform/timer.h"

namespace tov {

AppContext::AppContext(Platform platform, AppSettings settings)
    : clock(platform.clock)
    , fileSystem(platform.fileSystem)
    , http(platform.http)
    , native(platform.native)
    , position(platform.position)
    , display(platform.display)
    , settings(std::move(settings)) {}

// Defined here because unique_ptr must see complete types to delete them, and the header only
// forward-declares many.
AppContext::~AppContext() = default;

platform::Widget* AppContext::get(const QString& name) const {
    // GUI stays null until a kit is made.
    return GUI ? GUI->find(name) : nullptr;
}

} // namespace tov
