// The user's selection: company, country, state, city and zip code with their entries and
// clears, and the state of automatic location.
#include "tov.h"

#include "app_context.h"
#include "utils/urldata/urldata.h"

namespace tov {

namespace {

// A field of a location answer: absent and null are nothing; the others must be texts and the
// zip code a text or a number.
bool isLocationField(const QJsonValue& v, bool numberAllowed = false) {
    return v.isUndefined() || v.isNull() || v.isString() || (numberAllowed && v.isDouble());
}

// Numbers become text with up to 14 significant digits, so a zip code sent as 90210 gives "90210"
// without an exponent. Absent and null fields give nothing.
std::optional<QString> textField(const QJsonObject& info, const QString& key) {
    const QJsonValue v = info.value(key);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 14);
    return std::nullopt;
}

std::optional<QString> nameIn(const Held<QJsonObject>& map, const QString& key) {
    const QJsonValue name = map->value(key);
    return name.isString() ? std::optional<QString>(name.toString()) : std::nullopt;
}

} // namespace

std::optional<QString> Tov::company(const QString& name) {
    store(name, "company");
    _company = name;
    return _company;
}

std::optional<QString> Tov::company() {
    // Only an absent value is read from the entry; an empty text counts as held and is returned as
    // it is.
    if (!_company) _company = readText("company");
    return _company;
}

QString Tov::country(const QString& code) {
    // Taken before anything changes, because both the clearing and the handling of the name below
    // compare the old code with the new one.
    const std::optional<QString> kept = _country;
    store(code, "country");
    const std::optional<QString> name = nameIn(countries(), code);
    if (name) store(*name, "countryName");
    // Only a change from one non-empty code to another clears the finer parts: "us" to "ca" drops
    // state and city, while "us" to "us" keeps them.
    if (kept && !kept->isEmpty() && *kept != code) {
        clearStateInfo();
        clearCityInfo();
    }
    _country = code;
    if (name) {
        _countryName = name;
    } else if (kept != code) {
        // The kept name belongs to another country; countryName() looks the code up instead.
        _countryName.reset();
        forget("countryName");
    }
    return *_country;
}

QString Tov::country() {
    if (_country) return *_country;
    std::optional<QString> code = readText("country");
    std::optional<QString> name = readText("countryName");
    // Code and name are defaulted together, so a stored name without a code cannot end up beside
    // "us". The default is held in memory only and not written to the entries.
    if (!code) {
        code = "us";
        name = "United States";
    }
    _country = code;
    if (name) _countryName = name;
    return *_country;
}

std::optional<QString> Tov::countryName() {
    // Has to come first: country() may also load the stored name, which makes the lookup
    // unnecessary.
    const QString code = country();
    if (!_countryName || _countryName->isEmpty()) _countryName = nameIn(countries(), code);
    return _countryName;
}

std::optional<QString> Tov::state(const std::optional<QString>& name,
                                  const std::optional<QString>& abbreviation) {
    // An absent or empty name changes nothing and makes the call a plain read, even when an
    // abbreviation is given.
    if (!name || name->isEmpty()) return state();
    const QString kept = _state.value_or(QString());
    _state = name;
    store(*name, "state");

    // A given abbreviation wins; otherwise it is looked up by name. With {"OH": "Ohio"} held,
    // state("Ohio") finds "OH" and then takes the state name from the same map.
    const std::optional<QString> abbrev =
        abbreviation && !abbreviation->isEmpty() ? abbreviation : stateAbbrevFromName(*name);
    if (abbrev) {
        _state_abbrev = abbrev;
        store(*abbrev, "state_abbrev");
        const Held<QJsonObject>& map = states();
        if (!map.isEmpty()) {
            _state_name = nameIn(map, *abbrev);
            if (_state_name) store(*_state_name, "state_name");
        }
    } else {
        // Without an abbreviation the previous state's one must not stay behind.
        _state_abbrev = QString();
        // Empty texts, not unset values: state() reads only unset fields from their entries.
        _state_name = QString();
        forget("state_abbrev");
        forget("state_name");
    }

    // Choosing the same state again, or a first state when none was held, keeps the city; going
    // from Ohio to Texas clears it.
    if (!kept.isEmpty() && kept != *name) clearCityInfo();
    return _state;
}

std::optional<QString> Tov::state() {
    if (!_state) _state = readText("state");
    if (!_state_abbrev) _state_abbrev = readText("state_abbrev");
    if (!_state_name) _state_name = readText("state_name");
    return _state;
}

std::optional<QString> Tov::stateAbbrev() {
    if (!_state_abbrev) state();
    return _state_abbrev;
}

std::optional<QString> Tov::stateName() {
    if (!_state_name) state();
    return _state_name;
}

// Exact, case-sensitive search through the current country's states. If two keys share a name, the
// first in key order is returned.
std::optional<QString> Tov::stateAbbrevFromName(const QString& name) {
    const QJsonObject& map = *states();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().isString() && it.value().toString() == name) return it.key();
    return std::nullopt;
}

std::optional<QString> Tov::stateNameFromAbbrev(const QString& abbreviation) {
    state();
    const Held<QJsonObject>& map = states();
    return map.isEmpty() ? std::nullopt : nameIn(map, abbreviation);
}

std::optional<QString> Tov::city(const QString& name) {
    _city = name;
    store(name, "city");
    return _city;
}

std::optional<QString> Tov::city() {
    if (!_city) _city = readText("city");
    return _city;
}

// The zip code is held in memory only. An empty code is ignored, so this cannot be used to clear
// it; clearLocationInfo() does that.
std::optional<QString> Tov::zip(const std::optional<QString>& code) {
    if (code && !code->isEmpty()) _zip = code;
    return _zip;
}

const std::optional<QJsonObject>& Tov::autoLocationInfo(const QJsonObject& info) {
    // All fields are checked before any is applied, so a malformed answer leaves the selection and
    // the previously held answer untouched.
    const bool wellFormed =
        isLocationField(info.value("country")) && isLocationField(info.value("state")) &&
        isLocationField(info.value("city")) && isLocationField(info.value("zip"), true);
    if (info.isEmpty() || !wellFormed) return _auto_location_info;

    _auto_location_info = info;
    store(info, "auto_location_info");
    // The order from country down to city matters: a new country clears state and city, and a new
    // state clears the city. Set the other way round, values just taken from the answer would be
    // lost.
    if (const std::optional<QString> code = textField(info, "country")) country(*code);
    // The answer carries an abbreviation, so the name is looked up among the states of the country
    // set just above. An unknown abbreviation gives no name, and state() then leaves the selection
    // alone.
    if (const std::optional<QString> abbrev = textField(info, "state");
        abbrev && !abbrev->isEmpty())
        state(stateNameFromAbbrev(*abbrev), abbrev);
    if (const std::optional<QString> name = textField(info, "city")) city(*name);
    if (const std::optional<QString> code = textField(info, "zip")) zip(code);
    return _auto_location_info;
}

bool Tov::locationAttempted(std::optional<bool> flag) {
    if (flag) _location_attempted = *flag;
    return _location_attempted;
}

bool Tov::autoLocationFailed(std::optional<bool> flag) {
    if (flag) _auto_location_failed = *flag;
    return _auto_location_failed;
}

void Tov::loadLocationInfo(std::optional<double> latitude, std::optional<double> longitude) {
    // Without both coordinates there is no position to send.
    if (!latitude || !longitude) {
        autoLocationFailed(true);
        return;
    }
    if (locationAttempted()) return;
    // Set before the request goes out, so that further positions send nothing while the answer is
    // pending. Only clearLocationInfo() allows another attempt.
    locationAttempted(true);
    // The default of six digits would shorten 40.7127753 to 40.7128; 14 digits keep the position
    // as read.
    const QString path = "location/info/get/lat/<lat:" + QString::number(*latitude, 'g', 14) +
                         ">/long/<long:" + QString::number(*longitude, 'g', 14) + ">";
    our.urldata->get(path, {.processor = [this](UrlDataEvent event) {
                         if (event.data && event.data->isObject())
                             autoLocationInfo(event.data->toObject());
                         return event;
                     }});
}

void Tov::clearCountryInfo() {
    // Unset rather than empty, so the next country() reads the stored code again or falls back to
    // "us".
    _country.reset();
    _countries = {};
    _country_names = {};
}

// Memory and entries are cleared together. states() goes back to its entry whenever the map is
// empty, so an entry left behind would bring the former country's states back.
void Tov::clearStateInfo() {
    _state = QString();
    _state_abbrevs = Held<QStringList>::cleared();
    _state_abbrev = QString();
    _state_names = Held<QStringList>::cleared();
    _state_name = QString();
    _states = Held<QJsonObject>::cleared();
    for (const char* entry :
         {"state", "state_abbrevs", "state_abbrev", "state_names", "state_name", "states"})
        forget(entry);
}

void Tov::clearCityInfo() {
    _city = QString();
    _city_names = Held<QStringList>::cleared();
    _cities = Held<QJsonObject>::cleared();
    for (const char* entry : {"city", "city_names", "cities"})
        forget(entry);
}

void Tov::clearLocationInfo() {
    clearCountryInfo();
    clearStateInfo();
    clearCityInfo();
    _zip = QString();
    // Both flags have to drop: the first would block loadLocationInfo(), the second would keep
    // load_location() from reading a position.
    locationAttempted(false);
    autoLocationFailed(false);
    _auto_location_info.reset();
}

} // namespace tov
