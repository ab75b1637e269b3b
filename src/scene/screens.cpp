// The app's screens, each registered under its module's name.
#include "screen.h"

namespace scene {

void registerScreens(tov::AppContext&) {}

} // namespace scene
