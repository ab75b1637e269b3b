// The directory lists against the loopback directory: the first requests of start-up, the
// answers kept in memory and as entries, the fallbacks on entries by age and on the built-in
// tables, late answers that no longer fit the selection, and escaped values in the paths.
#include "directory_app.h"
#include "event_log.h"
#include "support/real_time.h"

#include "app/config.h"
#include "app/startup.h"
#include "platform/display/display.h"

#include "tov/tov.h"
#include "tov/utils/utils.h"

#include <QJsonDocument>
#include <QtTest>

using testing::AppFixture;

namespace {

// What a getter gives, as a list: a map's keys or a list's names; "<unset>" or "<cleared>".
template <class T> QStringList shown(const tov::Held<T>& held) {
    // The two empty states are checked before the value is touched. The markers keep "never held
    // anything" and "was emptied" apart in a failed comparison, where an empty list would hide the
    // difference.
    if (held.isUnset()) return {"<unset>"};
    if (held.isCleared()) return {"<cleared>"};
    // The choice is made at compile time because QStringList has no keys(). A map's keys come out
    // sorted, so the expected lists in the rows are written in sorted order.
    if constexpr (std::is_same_v<T, QJsonObject>)
        return held->keys();
    else
        return *held;
}

// Turns the getter named in a data row into a call. A name not matched above the last line ends at
// cityNames(), so a further getter needs its own line before it.
QStringList look(tov::Tov& t, const QString& getter) {
    if (getter == "companyNames") return shown(t.companyNames());
    if (getter == "countries") return shown(t.countries());
    if (getter == "states") return shown(t.states());
    if (getter == "stateNames") return shown(t.stateNames());
    if (getter == "cities") return shown(t.cities());
    return shown(t.cityNames());
}

// Built directly from the test settings, apart from any app, to serve as the expected side of the
// comparisons. It lives at namespace scope because the _data slots and helpers use it as well.
const tov::Constants builtIn(testing::testSettings());

// The event paths of the four list loaders.
const QStringList listEvents{"companies", "location/country/list", "location/country/*/state/list",
                             "location/country/*/state/*/city/list"};

// The names have to be sorted by value, since key order differs: AK comes before AL, but Alabama
// before Alaska.
QStringList builtInUsStateNames() {
    QStringList names;
    for (const QJsonValue& v : tov::Utils::getSortedValues(builtIn.states.us))
        names << v.toString();
    return names;
}

// The list a processor fills for each loader.
const tov::Held<QStringList>& namesOf(tov::Tov& t, const QString& list) {
    // Reads the members and not the getters. A getter may fall back on an entry or a built-in
    // table, and a set value would then say nothing about whether an answer arrived. For "states"
    // the list is the abbreviations, not the names.
    if (list == "companies") return t._company_names;
    if (list == "countries") return t._country_names;
    if (list == "states") return t._state_abbrevs;
    return t._city_names;
}

// Uses the same list names as namesOf, so a test can load a list and then watch the member it
// fills. Any other name loads the cities.
void load(tov::Tov& t, const QString& list) {
    if (list == "companies")
        t.loadCompanies();
    else if (list == "countries")
        t.loadCountries();
    else if (list == "states")
        t.loadStates();
    else
        t.loadCities();
}

// Force leaves age out, so an empty result means that no readable entry is there, not that it is
// stale.
std::optional<QJsonValue> entry(AppFixture& f, const QString& name) {
    return f.our().urldata->cacheGet(name, {.force = true});
}

} // namespace

// One directory process serves the whole class. It is started once and reset before each test and
// each data row, so requests and delays from one row do not count in the next.
class TestDirectoryLists : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    // A failure here stops the run before the first test, as the tests that talk to the directory
    // could not pass without it.
    void initTestCase() { QVERIFY(directory.start()); }
    void init() { QVERIFY(directory.reset()); }

    void startUpSendsTheFirstRequestsSigned_data() {
        QTest::addColumn<bool>("storedState");
        QTest::addColumn<QStringList>("paths");
        // Without a stored state there are three requests. The city list needs a state, so it
        // joins them only when an abbreviation is found in the documents folder.
        const QStringList first{"companies", "location/country/list",
                                "location/country/us/state/list"};
        QTest::newRow("first run") << false << first;
        QTest::newRow("a stored state")
            << true << first + QStringList{"location/country/us/state/AZ/city/list"};
    }
    // Assembles the platform by hand and goes through app::startUp, so that the requests are those
    // of a real start and not ones the test asks for.
    void startUpSendsTheFirstRequestsSigned() {
        QFETCH(bool, storedState);
        QFETCH(QStringList, paths);
        QTemporaryDir dir;
        platform::ManualClock clock;
        platform::Folders folders(dir.path() + "/documents", dir.path() + "/resources",
                                  dir.path() + "/tmp");
        if (storedState) {
            // Written before start-up, which is when the stored state is picked up. The quotes in
            // the content make it a JSON string, the form in which the cache keeps a text.
            QFile file(folders.documentsPath("state_abbrev.cache"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\"AZ\"");
        }
        platform::Http http;
        testing::RecordingNative native;
        platform::Display display(clock, config::contentArea(),
                                  platform::Folders::defaultResources());
        tov::Platform services{clock, folders, http, native};
        // Handed over as a pointer, so the display has to outlive the app. It is declared before
        // our and is therefore destroyed after it.
        services.display = &display;
        auto our = app::startUp(services, testing::testSettings(directory.apiBase(),
                                                                directory.key(), directory.port()));
        // In offline mode there would be no requests to wait for, and the wait below would only
        // run out.
        QVERIFY(!our->urldata->s.offlineMode);

        // Every answer lands in the module and as an entry before the requests are counted.
        tov::Tov& t = *our->tov;
        QTRY_VERIFY_WITH_TIMEOUT(t._companies.isSet() && t._countries.isSet() &&
                                     t._states.isSet() && (!storedState || t._cities.isSet()),
                                 answerWaitMs);
        // These files are checked without a further wait, so an answer must have been stored by
        // the time the wait above sees the lists set.
        for (const char* name : {"companies", "countries", "states", "state_names"})
            QVERIFY(QFile::exists(folders.documentsPath(QString(name) + ".cache")));
        // Checks both directions: a cities entry with a stored state, and none on a first run.
        QCOMPARE(QFile::exists(folders.documentsPath("cities.cache")), storedState);
        // 21 is the directory's count. The built-in table has 189 names, so this number shows that
        // the answer replaced it.
        QCOMPARE(t._company_names->size(), 21);
        QCOMPARE(t._states->size(), 51);

        // A repeated request counts once, and both sides are sorted because the order in which
        // requests arrive is not fixed.
        QStringList got = testing::withoutRepeats(apiPaths(directory));
        got.sort();
        paths.sort();
        QCOMPARE(got, paths);
        for (const auto& request : directory.requests())
            QVERIFY(request.toObject().value("signed").toBool());
    }

    void builtInTablesBeforeAnyAnswer() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        // Created before the first getter is called, so that a request announced by one of them
        // would be counted.
        EventLog log(f->our(), listEvents);
        // Compares addresses, not contents: the module uses the app's own table of constants and
        // no copy of it.
        QCOMPARE(&t.const_, f->our().const_.get());
        QCOMPARE(t.companyNames()->size(), 189);
        QCOMPARE(*t.companyNames(), builtIn.companyNames);
        QCOMPARE(shown(t.countries()), (QStringList{"ca", "us"}));
        QCOMPARE(*t._country_names, (QStringList{"Canada", "United States"}));
        QCOMPARE(t.states()->size(), 51);
        QVERIFY(t.states()->contains("DC"));
        // There is no built-in city table to fall back on, so these stay unset, which is neither
        // cleared nor an empty list.
        QVERIFY(t.cities().isUnset());
        QVERIFY(t.cityNames().isUnset());
        // Getters never send a request: the app announces none, and the directory gets only
        // the one sent after them, read once that one has ended.
        QCOMPARE(log.announced(), 0);
        // Acts as an end mark. Once this request has finished, one sent earlier by a getter would
        // have had its chance to reach the directory, and the exact comparison below would show
        // it.
        f->our().urldata->get("location/country/list");
        QTRY_VERIFY_WITH_TIMEOUT(log.settled(), answerWaitMs);
        QCOMPARE(log.announced(), 1);
        QCOMPARE(testing::withoutRepeats(apiPaths(directory)),
                 QStringList{"location/country/list"});
    }

    void stateNamesOfCanadaInCaseInsensitiveOrder() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        // The app starts with the United States selected. Choosing another country changes which
        // built-in table the state getters use, without a request.
        t.country("ca");
        QCOMPARE(
            *t.stateNames(),
            (QStringList{"Alberta", "British Columbia", "Manitoba", "New Brunswick", "Newfoundland",
                         "Northwest Territories", "Nova Scotia", "Nunavut", "Ontario",
                         "Prince Edward Island", "Quebec", "Saskatchewan", "Yukon Territory"}));
        QCOMPARE(t.stateAbbrevs()->first(), QString("AB"));
    }

    void aCountryWithoutAStateTableGivesEmptyResults() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        t.country("mx");
        QVERIFY(t.states().isEmpty());
        // Set but empty: the question was answered with "no states". Unset would mean that there
        // is no answer yet.
        QVERIFY(t.stateNames().isSet() && t.stateNames().isEmpty());
        QVERIFY(t.stateAbbrevs().isEmpty());
        // Arizona is in the United States table, so an empty result shows that the lookups keep to
        // the selected country and do not fall back on another one.
        QCOMPARE(t.stateNameFromAbbrev("AZ"), std::optional<QString>());
        QCOMPARE(t.stateAbbrevFromName("Arizona"), std::optional<QString>());
    }

    void answersLandInMemoryAndAsEntries_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries");
        // Names the entry that holds the plain list of names or abbreviations. It is empty for
        // companies and countries, which have just the one entry.
        QTest::addColumn<QString>("namesEntry");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("companies")
            << "companies" << QStringList{"companies"} << "" << 21 << "Alder Crest Wellness"
            << "Tamsworth Toys";
        QTest::newRow("countries") << "countries" << QStringList{"countries"} << "" << 2 << "Canada"
                                   << "United States";
        QTest::newRow("states of Canada")
            << "states" << QStringList{"states", "state_abbrevs", "state_names"} << "state_abbrevs"
            << 13 << "AB"
            << "YT";
        // The two ends show the sort order: a digit comes before the letters, and É, whose code
        // (U+00C9) is above that of z (U+007A), comes after them.
        QTest::newRow("cities of Arizona") << "cities" << QStringList{"cities", "city_names"}
                                           << "city_names" << 7 << "29 Palms Junction"
                                           << "Élan Springs";
    }
    void answersLandInMemoryAndAsEntries() {
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        QFETCH(QString, namesEntry);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        // The selection has to be made before loading, since the loaders put the country and state
        // into the request path.
        if (list == "states") t.country("ca");
        if (list == "cities") t.state("Arizona");

        load(t, list);
        // Waits on the member itself, so neither an older entry nor a built-in table can end the
        // wait early.
        QTRY_VERIFY_WITH_TIMEOUT(namesOf(t, list).isSet(), answerWaitMs);
        const QStringList names = *namesOf(t, list);
        QCOMPARE(names.size(), count);
        QCOMPARE(names.first(), first);
        QCOMPARE(names.last(), last);
        // The entries are read at once, without another wait, so they must be written no later
        // than the list in memory becomes visible to the test.
        for (const QString& name : entries)
            QVERIFY2(entry(*f, name).has_value(), qPrintable(name));
        // The stored list has to match the one in memory in order as well as in content.
        if (!namesEntry.isEmpty())
            QCOMPARE(entry(*f, namesEntry),
                     std::optional<QJsonValue>(QJsonArray::fromStringList(names)));
    }

    void entriesCountByTheirAge_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // In seconds, against the cache time of 1 that the test sets: 0 and 1 are fresh, 2 is
        // stale.
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QStringList>("expected");
        const QByteArray companies = R"({"b co":{"name":"b co"},"A Co":{"name":"A Co"}})";
        const QByteArray countries = R"({"us":"United States","ca":"Canada","mx":"Mexico"})";
        const QStringList usStates = builtIn.states.us.keys();
        // The company list is exempt from the age limit: an entry 86400 s old still wins over the
        // built-in names.
        QTest::newRow("companies of any age")
            << "companies" << companies << 86400 << "companyNames" << QStringList{"A Co", "b co"};
        // The same bytes under another name have no effect, so the built-in names are given.
        QTest::newRow("no companies entry")
            << "other" << companies << 0 << "companyNames" << builtIn.companyNames;
        QTest::newRow("a broken companies entry") << "companies" << QByteArray(R"({"A Co":)") << 0
                                                  << "companyNames" << builtIn.companyNames;
        // Mexico is in the entry but not in the built-in table, so its presence tells the two
        // sources apart. At age 1 it is listed; one second later, in the next row, it is gone.
        QTest::newRow("fresh countries")
            << "countries" << countries << 1 << "countries" << QStringList{"ca", "mx", "us"};
        QTest::newRow("stale countries")
            << "countries" << countries << 2 << "countries" << QStringList{"ca", "us"};
        QTest::newRow("fresh states")
            << "states" << QByteArray(R"({"AZ":"Arizona"})") << 0 << "states" << QStringList{"AZ"};
        QTest::newRow("stale states")
            << "states" << QByteArray(R"({"AZ":"Arizona"})") << 2 << "states" << usStates;
        // Being fresh is not enough: a table without entries is passed over for the built-in one,
        // so the user is not left with an empty list.
        QTest::newRow("fresh states without entries")
            << "states" << QByteArray("{}") << 0 << "states" << usStates;
        // Valid JSON of the wrong type is treated like a missing entry.
        QTest::newRow("a states entry holding a text")
            << "states" << QByteArray(R"("AZ")") << 0 << "states" << usStates;
        QTest::newRow("fresh state names")
            << "state_names" << QByteArray(R"(["Zed"])") << 0 << "stateNames" << QStringList{"Zed"};
        QTest::newRow("stale state names") << "state_names" << QByteArray(R"(["Zed"])") << 2
                                           << "stateNames" << builtInUsStateNames();
        // One element that is not a text rejects the whole entry. The result is the built-in list,
        // not a list with just "Zed".
        QTest::newRow("state names holding a number") << "state_names" << QByteArray(R"(["Zed",3])")
                                                      << 0 << "stateNames" << builtInUsStateNames();
        QTest::newRow("fresh cities") << "cities" << QByteArray(R"({"Tempe":{},"Mesa":{}})") << 0
                                      << "cities" << QStringList{"Mesa", "Tempe"};
        // With the entry too old and no built-in cities, nothing is left to give, so the getter
        // stays unset.
        QTest::newRow("stale cities")
            << "cities" << QByteArray(R"({"Tempe":{}})") << 2 << "cities" << QStringList{"<unset>"};
        QTest::newRow("fresh city names") << "city_names" << QByteArray(R"(["Mesa","Tempe"])") << 0
                                          << "cityNames" << QStringList{"Mesa", "Tempe"};
    }
    void entriesCountByTheirAge() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, age);
        QFETCH(QString, getter);
        QFETCH(QStringList, expected);
        AppFixture f;
        // Has to be set before the getter runs, because the age is judged when the entry is read.
        f.our().urldata->s.cacheTime = 1;
        f.writeDocumentFile(name + ".cache", bytes, age);
        QCOMPARE(look(*f.our().tov, getter), expected);
    }

    void aLateAnswerThatNoLongerFitsTheSelectionIsDropped_data() {
        QTest::addColumn<QString>("list");
        // An empty country or state means that the row leaves that part of the selection alone.
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("statesAfter");
        const QStringList caStates = builtIn.states.ca.keys();
        QTest::newRow("states after another country") << "states"
                                                      << "ca"
                                                      << "" << caStates;
        QTest::newRow("cities after another state") << "cities"
                                                    << ""
                                                    << "Texas" << builtIn.states.us.keys();
        QTest::newRow("cities after another country") << "cities"
                                                      << "ca"
                                                      << "" << caStates;
    }
    void aLateAnswerThatNoLongerFitsTheSelectionIsDropped() {
        QFETCH(QString, list);
        QFETCH(QString, country);
        QFETCH(QString, state);
        QFETCH(QStringList, statesAfter);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        const QString pattern = list == "states" ? "location/country/*/state/list"
                                                 : "location/country/*/state/*/city/list";
        EventLog log(f->our(), {pattern});
        // The path is the common beginning of the state list and the Arizona city list, so one
        // delay holds back whichever answer the row loads. Without it the answer could arrive
        // before the selection changes.
        QVERIFY(directory.fault("location/country/us/state", "delay", 300));
        t.state("Arizona");

        // The order is the point of the test: the request leaves for Arizona in the United States,
        // and only then does the selection move on. The answer comes back for a choice that no
        // longer holds.
        load(t, list);
        if (!country.isEmpty()) t.country(country);
        if (!state.isEmpty()) t.state(state);
        // Waits for the event that reports the answer as received. Checking earlier would pass
        // even if the answer were later taken in.
        QTRY_VERIFY_WITH_TIMEOUT(log.names().contains("urldata.got." + pattern), answerWaitMs);

        // The change of selection emptied the list, and the late answer did not fill it again.
        // Cleared, not unset, shows that the first of these happened.
        QVERIFY(namesOf(t, list).isCleared());
        // The answer must not be stored either: the entry's name carries no country or state, so a
        // later read would take it for the current selection.
        QVERIFY(!entry(*f, list).has_value());
        // The getter already serves the new country from the built-in table, although the old
        // answer has since come in.
        QCOMPARE(shown(t.states()), statesAfter);
        if (list == "cities") QVERIFY(t.cities().isCleared());
    }

    void valuesGoIntoLoaderPathsEscaped_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("abbrev");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("codes") << "us"
                               << "AZ"
                               << QStringList{"location/country/us/state/AZ/city/list",
                                              "location/country/us/state/list"};
        // A raw slash would split the value into two path segments. It becomes %2F, the colon %3A
        // and the blank %20, so the path keeps its number of segments.
        QTest::newRow("a slash, a colon and a blank")
            << "a/b:c"
            << "A Z"
            << QStringList{"location/country/a%2Fb%3Ac/state/A%20Z/city/list",
                           "location/country/a%2Fb%3Ac/state/list"};
        // The value looks like a placeholder of the path pattern. It has to arrive as plain text
        // with its brackets and colon escaped, and must not be filled in as a placeholder.
        QTest::newRow("a template in a value")
            << "us"
            << "<state:XX>"
            << QStringList{"location/country/us/state/%3Cstate%3AXX%3E/city/list",
                           "location/country/us/state/list"};
        // A cleared state still sends a request, with nothing between the two slashes. This
        // differs from a state that was never set, for which no city request goes out.
        QTest::newRow("a cleared state") << "us"
                                         << ""
                                         << QStringList{"location/country/us/state//city/list",
                                                        "location/country/us/state/list"};
    }
    void valuesGoIntoLoaderPathsEscaped() {
        QFETCH(QString, country);
        QFETCH(QString, abbrev);
        QFETCH(QStringList, paths);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        t.country(country);
        // An empty abbreviation in the row stands for clearing the state, not for choosing one
        // with an empty code.
        if (abbrev.isEmpty())
            t.clearStateInfo();
        else
            t.state("Somewhere", abbrev);
        EventLog log(f->our(),
                     {"location/country/*/state/list", "location/country/*/state/*/city/list"});
        t.loadStates();
        t.loadCities();
        // Both conditions are needed: the count makes sure that the two requests were announced,
        // and settled() that they have ended, before the directory's list is read.
        QTRY_VERIFY_WITH_TIMEOUT(log.announced() == 2 && log.settled(), answerWaitMs);
        QStringList got = testing::withoutRepeats(apiPaths(directory));
        // Only the received paths are sorted, so the lists in the rows have to be written in
        // sorted order already.
        got.sort();
        QCOMPARE(got, paths);
    }

    void noCityRequestWithoutAState() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        EventLog log(f->our(), listEvents);
        // No state was chosen in this app, so the loader returns without announcing a request.
        t.loadCities();
        QCOMPARE(log.announced(), 0);
        // A request that is certain to go out gives the test something to wait for. If a city
        // request had been sent before it, the comparison below would find a second path.
        t.loadCompanies();
        QTRY_VERIFY_WITH_TIMEOUT(log.settled() && t._companies.isSet(), answerWaitMs);
        QCOMPARE(testing::withoutRepeats(apiPaths(directory)), QStringList{"companies"});
    }
};

// Creates a GUI application where the test is linked with Qt Gui, unlike the guiless main; the
// start-up test builds a platform::Display.
QTEST_MAIN(TestDirectoryLists)
#include "test_directory_lists.moc"
