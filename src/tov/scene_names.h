#pragma once

// The names of the app's scenes, written once so that a misspelt name does not compile. The
// screens are registered under them (src/scene/screens.cpp); the core itself needs only the
// search screen's, on which the back key ends the app.
namespace tov::scenes {

inline constexpr char search[] = "scene.search";
inline constexpr char searchResults[] = "scene.search_results";
inline constexpr char userProfile[] = "scene.user_profile";
inline constexpr char getlisted[] = "scene.getlisted";
inline constexpr char social[] = "scene.social";
inline constexpr char settings[] = "scene.settings";
inline constexpr char debugLog[] = "scene.debug_log";
inline constexpr char loading[] = "scene.loading";
inline constexpr char myreps[] = "scene.myreps";
inline constexpr char listCompanies[] = "scene.list.companies";
inline constexpr char listCountries[] = "scene.list.countries";
inline constexpr char listStates[] = "scene.list.states";
inline constexpr char listCities[] = "scene.list.cities";

} // namespace tov::scenes
