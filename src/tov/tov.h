#pragma once

// The directory data module `tov`: the directory's lists with their loaders and processors,
// and the user's selection with the state of automatic location.
#include "constants.h"
#include "held.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tov {

struct AppContext;
class Location;
class Reps;

// A directory answer as a map: an object, or an empty list (no entries); nothing otherwise.
std::optional<QJsonObject> directoryMap(const QJsonValue& answer);

class Tov {
public:
    // Shares the constants already loaded on `our`.
    explicit Tov(AppContext& our);
    ~Tov();
    Tov(const Tov&) = delete;
    Tov& operator=(const Tov&) = delete;

    // The constants module, the same instance as `our.const_`.
    Constants& const_;
    // The rep search, set by start-up.
    std::unique_ptr<Reps> reps;
    // Automatic location, set by start-up.
    std::unique_ptr<Location> location;
    // The last rep search found no reps: false when a search starts, unset before the first.
    std::optional<bool> noreps;

    // --- lists: loaders (the answers arrive through the processors) ---
    // Requests the companies.
    void loadCompanies();
    // Requests the country list.
    void loadCountries();
    // Requests the states of the current country.
    void loadStates();
    // Requests the cities of the current state; sends nothing when no state is known.
    void loadCities();

    // --- lists: getters, with their fallbacks on cache entries and built-in tables ---
    // The companies, from memory or the entry "companies" of any age; or nothing.
    const Held<QJsonObject>& companies();
    // The company names, never empty: the companies' sorted keys or the built-in names.
    const Held<QStringList>& companyNames();
    // The country map, never empty: memory, a fresh "countries" entry or the built-in map.
    const Held<QJsonObject>& countries();
    // The states of the current country: memory, a fresh "states" entry or the built-in table.
    const Held<QJsonObject>& states();
    // The state names in order; empty when no states are known.
    const Held<QStringList>& stateNames();
    // The state abbreviations in order; empty when no states are known.
    const Held<QStringList>& stateAbbrevs();
    // The cities of the current state: memory or fresh entries; cleared after a clear.
    const Held<QJsonObject>& cities();
    // The city names in order, as cities() loads them.
    const Held<QStringList>& cityNames();

    // --- the selection ---
    // The company name, from memory or its entry; or nothing.
    std::optional<QString> company();
    // Chooses the company and stores it.
    std::optional<QString> company(const QString& name);
    // The country code, never nothing: memory, its entry, or "us".
    QString country();
    // Chooses the country; another country than the kept one clears the state and the city.
    QString country(const QString& code);
    // The country's name, looked up in the country map when none is kept.
    std::optional<QString> countryName();
    // The state name: a name, the empty text after a clear, or nothing.
    std::optional<QString> state();
    // Chooses the state by name (and abbreviation); another state clears the city.
    std::optional<QString> state(const std::optional<QString>& name,
                                 const std::optional<QString>& abbreviation = std::nullopt);
    // The state abbreviation: a code, the empty text after a clear, or nothing.
    std::optional<QString> stateAbbrev();
    // The name the state map held under the abbreviation when the state was chosen.
    std::optional<QString> stateName();
    // The first abbreviation of the state map whose name is exactly the given one.
    std::optional<QString> stateAbbrevFromName(const QString& name);
    // The name the state map holds under the abbreviation.
    std::optional<QString> stateNameFromAbbrev(const QString& abbreviation);
    // The city name: a name, the empty text after a clear, or nothing.
    std::optional<QString> city();
    // Chooses the city and stores it.
    std::optional<QString> city(const QString& name);
    // The zip code (memory only); a non-empty code given is stored first.
    std::optional<QString> zip(const std::optional<QString>& code = std::nullopt);

    // --- automatic location ---
    // The location answer last applied, or nothing.
    const std::optional<QJsonObject>& autoLocationInfo() const { return _auto_location_info; }
    // Keeps a location answer and applies it to the selection; one with fields of the wrong
    // kind, or none, is ignored.
    const std::optional<QJsonObject>& autoLocationInfo(const QJsonObject& info);
    // Whether a location request was sent; a flag given is stored first.
    bool locationAttempted(std::optional<bool> flag = std::nullopt);
    // Whether automatic location has failed; a flag given is stored first.
    bool autoLocationFailed(std::optional<bool> flag = std::nullopt);
    // Sends the one location request of the run for a position; without one, marks failure.
    void loadLocationInfo(std::optional<double> latitude = std::nullopt,
                          std::optional<double> longitude = std::nullopt);

    // --- clears ---
    // Forgets the country and the country map in memory.
    void clearCountryInfo();
    // Clears the state and the state lists, in memory and in their entries.
    void clearStateInfo();
    // Clears the city and the city lists, in memory and in their entries.
    void clearCityInfo();
    // "Clear Current Location": the three clears, the zip code and automatic location's state.
    void clearLocationInfo();

    // Module state: the lists ...
    Held<QJsonObject> _companies;
    Held<QStringList> _company_names;
    Held<QJsonObject> _countries;
    Held<QStringList> _country_names;
    Held<QJsonObject> _states;
    Held<QStringList> _state_abbrevs;
    Held<QStringList> _state_names;
    Held<QJsonObject> _cities;
    Held<QStringList> _city_names;
    // ... and the selection (nothing: unset; the empty text: cleared).
    std::optional<QString> _company;
    std::optional<QString> _country;
    std::optional<QString> _countryName;
    std::optional<QString> _state;
    std::optional<QString> _state_abbrev;
    std::optional<QString> _state_name;
    std::optional<QString> _city;
    std::optional<QString> _zip;
    std::optional<QJsonObject> _auto_location_info;
    bool _location_attempted = false;
    bool _auto_location_failed = false;

private:
    void storeCompanies(const QJsonObject& answer);
    void storeCountries(const QJsonObject& answer);
    void storeStates(const QJsonObject& answer);
    void storeCities(const QJsonObject& answer);

    // Guarded reads of entries: a missing, stale (without force) or ill-formed entry is a miss.
    std::optional<QJsonObject> readMap(const QString& entry, bool force = false);
    std::optional<QStringList> readNames(const QString& entry);
    std::optional<QString> readText(const QString& entry);
    void store(const QJsonValue& value, const QString& entry);
    void forget(const QString& entry);

    AppContext& our;
};

} // namespace tov
