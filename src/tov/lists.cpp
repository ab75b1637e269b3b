// The directory's lists: the loaders, their processors and the getters with their fallbacks.
#include "tov.h"

#include "app_context.h"
#include "utils/urldata/urldata.h"
#include "utils/utils.h"

#include "platform/text.h"

#include <QJsonArray>

namespace tov {

namespace {

// A processor that hands a map answer to store and returns the event unchanged; an answer that
// is not a map leaves the lists as they were.
UrlDataProcessor storing(std::function<void(const QJsonObject&)> store) {
    // The processor owns the store function, as it may run after the loader has returned. Those
    // passed in below capture this, so the Tov object has to live until its requests are answered.
    return [store = std::move(store)](UrlDataEvent event) {
        if (event.data)
            if (const std::optional<QJsonObject> map = directoryMap(*event.data)) store(*map);
        return event;
    };
}

// Keeps one text per value: a value that is not a string becomes an empty text, so positions do
// not shift.
QStringList textsOf(const QJsonArray& values) {
    QStringList texts;
    texts.reserve(values.size());
    for (const QJsonValue& v : values)
        texts << v.toString();
    return texts;
}

QStringList sortedValues(const QJsonObject& map) {
    return textsOf(Utils::getSortedValues(map));
}

// The values in the map's own order.
QStringList valuesOf(const QJsonObject& map) {
    // QJsonObject iterates by key, so the texts come in key order, not alphabetically: {"au":
    // "Australia", "at": "Austria"} gives Austria first.
    QStringList texts;
    for (const QJsonValue& v : map)
        texts << v.toString();
    return texts;
}

} // namespace

void Tov::loadCompanies() {
    our.urldata->get("companies",
                     {.processor = storing([this](const QJsonObject& m) { storeCompanies(m); })});
}

void Tov::loadCountries() {
    our.urldata->get("location/country/list",
                     {.processor = storing([this](const QJsonObject& m) { storeCountries(m); })});
}

void Tov::loadStates() {
    // The code is captured by value, so the one that built the path is also the one the answer is
    // checked against.
    const QString code = country();
    const QString path = "location/country/<country:" + platform::urlEscape(code) + ">/state/list";
    our.urldata->get(path, {.processor = storing([this, code](const QJsonObject& m) {
                                // The selection can change while the request is under way. If "us"
                                // was asked for and "ca" is chosen by then, storing the answer
                                // would put the wrong country's states under "ca".
                                if (country() != code) {
                                    our.utils->bugx("dropped the states of " + code +
                                                    ", no longer the chosen country");
                                    return;
                                }
                                storeStates(m);
                            })});
}

void Tov::loadCities() {
    const std::optional<QString> abbrev = stateAbbrev();
    if (!abbrev) return;
    const QString code = country();
    const QString path = "location/country/<country:" + platform::urlEscape(code) +
                         ">/state/<state:" + platform::urlEscape(*abbrev) + ">/city/list";
    our.urldata->get(path, {.processor = storing([this, code, abbrev](const QJsonObject& m) {
                                // Both parts are compared, since the same abbreviation can occur
                                // in two countries.
                                if (country() != code || stateAbbrev() != abbrev) {
                                    our.utils->bugx("dropped the cities of " + *abbrev +
                                                    ", no longer the chosen state");
                                    return;
                                }
                                storeCities(m);
                            })});
}

// The company names are the keys of the answer. They are rebuilt with each answer so that
// companyNames() does not go on returning an earlier or built-in list.
void Tov::storeCompanies(const QJsonObject& answer) {
    _companies = answer;
    _company_names = Utils::getSortedKeys(answer);
    store(answer, "companies");
}

void Tov::storeCountries(const QJsonObject& answer) {
    _countries = answer;
    // Here the keys are country codes and the names are the values, unlike the companies and
    // cities, whose names are the keys.
    _country_names = valuesOf(answer);
    store(answer, "countries");
}

// Abbreviations come from the keys and names from the values, in two separate calls. Nothing ties
// the two lists together by index, so match them through the map.
void Tov::storeStates(const QJsonObject& answer) {
    _states = answer;
    _state_abbrevs = Utils::getSortedKeys(answer);
    _state_names = sortedValues(answer);
    store(answer, "states");
    // The derived lists get entries of their own, which stateAbbrevs() and stateNames() read
    // before deriving anything from the map.
    store(QJsonArray::fromStringList(*_state_abbrevs), "state_abbrevs");
    store(QJsonArray::fromStringList(*_state_names), "state_names");
}

void Tov::storeCities(const QJsonObject& answer) {
    _cities = answer;
    _city_names = Utils::getSortedKeys(answer);
    store(answer, "cities");
    store(QJsonArray::fromStringList(*_city_names), "city_names");
}

// There is no built-in map to fall back on, so the result can be empty even while companyNames()
// returns built-in names.
const Held<QJsonObject>& Tov::companies() {
    if (_companies.isEmpty())
        if (std::optional<QJsonObject> stored = readMap("companies", true)) _companies = *stored;
    return _companies;
}

const Held<QStringList>& Tov::companyNames() {
    if (!_company_names.isEmpty()) return _company_names;
    // Calling companies() first fills _companies from its entry, so the dereference that follows
    // sees the loaded map.
    if (!companies().isEmpty()) _company_names = Utils::getSortedKeys(*_companies);
    if (_company_names.isEmpty()) _company_names = const_.companyNames;
    return _company_names;
}

// Tries memory, then the stored entry, then the built-in map, and also fills _country_names from
// whichever map won.
const Held<QJsonObject>& Tov::countries() {
    if (_countries.isEmpty()) {
        if (std::optional<QJsonObject> stored = readMap("countries")) _countries = *stored;
        if (_countries.isEmpty()) _countries = const_.countries;
    }
    if (_country_names.isEmpty()) _country_names = valuesOf(*_countries);
    return _countries;
}

const Held<QJsonObject>& Tov::states() {
    if (_states.isEmpty()) {
        if (std::optional<QJsonObject> stored = readMap("states")) _states = *stored;
        if (_states.isEmpty()) {
            // The built-in states depend on the chosen country. A country without any leaves
            // nothing held, so a later call tries the entry and the built-in map again.
            const std::optional<QJsonObject> builtIn = const_.states.of(country());
            _states = builtIn ? Held<QJsonObject>(*builtIn) : Held<QJsonObject>();
        }
    }
    return _states;
}

const Held<QStringList>& Tov::stateNames() {
    if (_state_names.isEmpty()) {
        // Called for its effect: it fills _states, which the last fallback below sorts. Stored
        // names win over derived ones, which is why clearStateInfo() has to forget them along with
        // the map.
        states();
        if (std::optional<QStringList> stored = readNames("state_names")) _state_names = *stored;
        if (_state_names.isEmpty()) _state_names = sortedValues(*_states);
    }
    return _state_names;
}

const Held<QStringList>& Tov::stateAbbrevs() {
    if (_state_abbrevs.isEmpty()) {
        states();
        if (std::optional<QStringList> stored = readNames("state_abbrevs"))
            _state_abbrevs = *stored;
        if (_state_abbrevs.isEmpty()) _state_abbrevs = Utils::getSortedKeys(*_states);
    }
    return _state_abbrevs;
}

const Held<QJsonObject>& Tov::cities() {
    // Tests for unset rather than empty: after clearCityInfo() the lists count as known to be
    // empty, and the entries are not read again until storeCities() fills them. Both entries are
    // read together because cityNames() relies on this step.
    if (_cities.isUnset()) {
        if (std::optional<QJsonObject> stored = readMap("cities")) _cities = *stored;
        if (std::optional<QStringList> stored = readNames("city_names")) _city_names = *stored;
    }
    return _cities;
}

const Held<QStringList>& Tov::cityNames() {
    cities();
    return _city_names;
}

} // namespace tov
