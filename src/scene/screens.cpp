// The app's screens, each registered under its module's name.
#include "debug_log.h"
#include "getlisted.h"
#include "list/cities.h"
#include "list/companies.h"
#include "list/countries.h"
#include "list/states.h"
#include "loading.h"
#include "myreps.h"
#include "screen.h"
#include "search.h"
#include "search_results.h"
#include "settings.h"
#include "social.h"
#include "user_profile.h"

namespace scene {

void registerScreens(tov::AppContext& our) {
    registerScreen(our, "scene.search", std::make_shared<Search>(our));
    registerScreen(our, "scene.search_results", std::make_shared<SearchResults>(our));
    registerScreen(our, "scene.user_profile", std::make_shared<UserProfile>(our));
    registerScreen(our, "scene.getlisted", std::make_shared<GetListed>(our));
    registerScreen(our, "scene.social", std::make_shared<Social>(our));
    registerScreen(our, "scene.settings", std::make_shared<Settings>(our));
    registerScreen(our, "scene.debug_log", std::make_shared<DebugLog>(our));
    registerScreen(our, "scene.loading", std::make_shared<Loading>(our));
    registerScreen(our, "scene.myreps", std::make_shared<MyReps>(our));
    registerScreen(our, "scene.list.companies", std::make_shared<Companies>(our));
    registerScreen(our, "scene.list.countries", std::make_shared<Countries>(our));
    registerScreen(our, "scene.list.states", std::make_shared<States>(our));
    registerScreen(our, "scene.list.cities", std::make_shared<Cities>(our));
}

} // namespace scene
