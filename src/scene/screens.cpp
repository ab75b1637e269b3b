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

#include "tov/scene_names.h"

namespace scene {

// Builds the app's screen objects and files each under the scene name that calls such as
// gotoScene(tov::scenes::listCities) use to reach it. Every screen gets the same app context by
// reference, so `our` must outlive them. Construction can have effects of its own: the Search
// constructor sets our.getSearchArgs, which the results screen calls when it builds its list, so
// Search has to exist before results are shown. A new screen needs a scene name and a line here.
void registerScreens(tov::AppContext& our) {
    registerScreen(our, tov::scenes::search, std::make_shared<Search>(our));
    registerScreen(our, tov::scenes::searchResults, std::make_shared<SearchResults>(our));
    registerScreen(our, tov::scenes::userProfile, std::make_shared<UserProfile>(our));
    registerScreen(our, tov::scenes::getlisted, std::make_shared<GetListed>(our));
    registerScreen(our, tov::scenes::social, std::make_shared<Social>(our));
    registerScreen(our, tov::scenes::settings, std::make_shared<Settings>(our));
    registerScreen(our, tov::scenes::debugLog, std::make_shared<DebugLog>(our));
    registerScreen(our, tov::scenes::loading, std::make_shared<Loading>(our));
    registerScreen(our, tov::scenes::myreps, std::make_shared<MyReps>(our));
    registerScreen(our, tov::scenes::listCompanies, std::make_shared<Companies>(our));
    registerScreen(our, tov::scenes::listCountries, std::make_shared<Countries>(our));
    registerScreen(our, tov::scenes::listStates, std::make_shared<States>(our));
    registerScreen(our, tov::scenes::listCities, std::make_shared<Cities>(our));
}

} // namespace scene
