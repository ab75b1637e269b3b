// The user's selection: defaults, entries that carry it into the next run, the clears of a
// country change, a state change and "Clear Current Location" in memory and in files, the
// location answer and its one request per run.
#include "directory_app.h"
#include "event_log.h"

#include "platform/json.h"

#include "tov/tov.h"

#include <QJsonDocument>
#include <QtTest>

using testing::AppFixture;

namespace {

using Text = std::optional<QString>;

// The six entries of the state and its lists, without ".cache", which existing() adds. With the
// three city entries they make the nine that a test below counts.
const QStringList stateFiles{"state",       "state_abbrevs", "state_abbrev",
                             "state_names", "state_name",    "states"};
// Kept apart from the state's entries because a change of state removes these three and leaves the
// other six.
const QStringList cityFiles{"city", "city_names", "cities"};

// Entries as the list processors leave them.
void writeListEntries(AppFixture& f) {
    // The lists go straight into files while the app is running, so a clear that emptied the
    // values in memory and left the files would be noticed.
    f.writeDocumentFile("states.cache", R"({"AZ":"Arizona","CA":"California"})");
    f.writeDocumentFile("state_abbrevs.cache", R"(["AZ","CA"])");
    f.writeDocumentFile("state_names.cache", R"(["Arizona","California"])");
    f.writeDocumentFile("cities.cache", R"({"Phoenix":{}})");
    f.writeDocumentFile("city_names.cache", R"(["Phoenix"])");
}

// The result keeps the order of the names given, so an expected list has to be written in that
// order too.
QStringList existing(AppFixture& f, const QStringList& names) {
    QStringList found;
    for (const QString& name : names)
        if (QFile::exists(f.folders.documentsPath(name + ".cache"))) found << name;
    return found;
}

// Makes every file of the documents folder a day old.
void ageDocuments(AppFixture& f) {
    // The new time is the fixture clock's present less 86400 seconds, whatever time the file had
    // before.
    for (const QString& name : QDir(f.documents()).entryList(QDir::Files))
        platform::Folders::touch(f.folders.documentsPath(name), f.clock.nowSeconds() - 86400);
}

// Cleared values are empty texts, not missing ones, and their files are gone. A failed check
// returns from this helper alone: the calling test is marked as failed but goes on with its next
// line.
void verifyStateAndCityCleared(AppFixture& f) {
    tov::Tov& t = *f.our().tov;
    QCOMPARE(t.state(), Text(""));
    QCOMPARE(t.stateAbbrev(), Text(""));
    QCOMPARE(t.stateName(), Text(""));
    QCOMPARE(t.city(), Text(""));
    // The list members are asked directly, because states() gives a filled list again even after a
    // clear.
    QVERIFY(t._states.isCleared() && t._state_abbrevs.isCleared() && t._state_names.isCleared());
    QVERIFY(t.cities().isCleared() && t.cityNames().isCleared());
    QCOMPARE(existing(f, stateFiles + cityFiles), QStringList());
}

} // namespace

// Tests build an AppFixture with its own documents folder and check a choice both through the
// getter and in its file. A second fixture on the first one's folder stands for the next run of
// the app. The directory process serves the location request test alone.
class TestSelection : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    void initTestCase() { QVERIFY(directory.start()); }
    void init() { QVERIFY(directory.reset()); }

    void aFirstRunHasTheDefaultCountryAndNothingElse() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        QCOMPARE(t.country(), QString("us"));
        QCOMPARE(t.countryName(), Text("United States"));
        // The default country is in effect without having been stored, so neither of its files
        // exists yet.
        QCOMPARE(existing(f, {"country", "countryName"}), QStringList());
        // A value not chosen so far is an optional without a value; an empty text would mean
        // cleared, or chosen as empty.
        QCOMPARE(t.company(), Text());
        QCOMPARE(t.state(), Text());
        QCOMPARE(t.stateAbbrev(), Text());
        QCOMPARE(t.city(), Text());
        QCOMPARE(t.zip(), Text());
        QVERIFY(!t.autoLocationInfo());
        QVERIFY(!t.locationAttempted() && !t.autoLocationFailed());
    }

    void choicesSurviveARestartHoweverOld() {
        AppFixture first;
        tov::Tov& t = *first.our().tov;
        t.company("Beta Home & Co.");
        t.country("ca");
        t.state("Ontario");
        t.city("Toronto");
        t.zip("M5H 2N2");
        // Entries are JSON texts, so the quotes belong to the stored bytes.
        QCOMPARE(first.documentFile("company.cache"), QByteArray("\"Beta Home & Co.\""));
        QCOMPARE(first.documentFile("state_abbrev.cache"), QByteArray("\"ON\""));
        // A day is far past the cache time. Choices have to be read back all the same, unlike
        // answers, which grow stale.
        ageDocuments(first);

        // The third argument gives the second app the first one's folder; the files are what
        // carries the choices over.
        AppFixture second(testing::testSettings(), 0, first.documents());
        tov::Tov& again = *second.our().tov;
        QCOMPARE(again.company(), Text("Beta Home & Co."));
        QCOMPARE(again.country(), QString("ca"));
        QCOMPARE(again.countryName(), Text("Canada"));
        QCOMPARE(again.state(), Text("Ontario"));
        QCOMPARE(again.stateAbbrev(), Text("ON"));
        QCOMPARE(again.stateName(), Text("Ontario"));
        QCOMPARE(again.city(), Text("Toronto"));
        // The zip code is not carried into the next run, where it has no value, not even an empty
        // one.
        QCOMPARE(again.zip(), Text());
    }

    void entriesThatDoNotReadCountAsMisses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Text>("company");
        QTest::addColumn<QString>("country");
        QTest::addColumn<Text>("state");
        // Without its closing quote the text is not JSON, so the company counts as not chosen.
        QTest::newRow("broken company")
            << "company" << QByteArray("\"Beta") << Text() << "us" << Text();
        // Valid JSON of the wrong type is a miss too, and the country falls back on its default.
        QTest::newRow("a number for the country")
            << "country" << QByteArray("7") << Text() << "us" << Text();
        QTest::newRow("a table for the state")
            << "state" << QByteArray(R"({"a":1})") << Text() << "us" << Text();
        // An empty text reads well, so it comes back as the company; a miss would give no value.
        QTest::newRow("an empty company is a choice")
            << "company" << QByteArray("\"\"") << Text("") << "us" << Text();
    }
    void entriesThatDoNotReadCountAsMisses() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Text, company);
        QFETCH(QString, country);
        QFETCH(Text, state);
        AppFixture f;
        // Written before the getters are first asked, since a value not yet set is looked for in
        // its entry.
        f.writeDocumentFile(name + ".cache", bytes);
        tov::Tov& t = *f.our().tov;
        QCOMPARE(t.company(), company);
        QCOMPARE(t.country(), country);
        QCOMPARE(t.state(), state);
    }

    void aCountryChangeClearsTheStateAndTheCity() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        t.country("us");
        t.state("Arizona");
        t.city("Phoenix");
        writeListEntries(f);

        // Choosing the same country again is no change, so the state, the city and their files
        // must stay.
        t.country("us");
        QCOMPARE(t.state(), Text("Arizona"));
        // The setters wrote four of the nine files (state, state_abbrev, state_name, city) and
        // writeListEntries() the other five.
        QCOMPARE(existing(f, stateFiles + cityFiles).size(), 9);

        t.country("ca");
        verifyStateAndCityCleared(f);
        QCOMPARE(f.documentFile("country.cache"), QByteArray("\"ca\""));
        QCOMPARE(f.documentFile("countryName.cache"), QByteArray("\"Canada\""));
        // The new country's states can be had at once, though the list files have just been
        // removed.
        QCOMPARE(t.states()->size(), 13);
    }

    void aStateChangeClearsTheCity() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        t.state("California");
        // The caller gives the name alone; the abbreviation is looked up from it, and all three
        // entries are written.
        QCOMPARE(t.stateAbbrev(), Text("CA"));
        QCOMPARE(t.stateName(), Text("California"));
        QCOMPARE(f.documentFile("state.cache"), QByteArray("\"California\""));
        QCOMPARE(f.documentFile("state_abbrev.cache"), QByteArray("\"CA\""));
        QCOMPARE(f.documentFile("state_name.cache"), QByteArray("\"California\""));
        t.city("Los Angeles");
        writeListEntries(f);

        // The same state again is no change, so the city stays.
        t.state("California");
        QCOMPARE(t.city(), Text("Los Angeles"));

        t.state("Texas");
        QCOMPARE(t.stateAbbrev(), Text("TX"));
        QCOMPARE(t.city(), Text(""));
        QVERIFY(t.cities().isCleared() && t.cityNames().isCleared());
        QCOMPARE(existing(f, cityFiles), QStringList());
        // The state's lists belong to the country and outlive a change of state. The three entries
        // of the chosen state are there again, now for Texas.
        QCOMPARE(existing(f, stateFiles).size(), 6);

        // A state chosen right after a clear keeps the city chosen since.
        t.clearStateInfo();
        t.city("Reno");
        // The state before this is empty, and going from empty to a value does not clear the city
        // as going from California to Texas does.
        t.state("Nevada");
        QCOMPARE(t.city(), Text("Reno"));
    }

    void aStateWithoutAKnownAbbreviationLeavesItCleared() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        t.state("California");
        // The map has no abbreviation for this name. If the values of California stayed, the state
        // would carry a wrong "CA", so both are cleared and their files removed.
        t.state("Atlantis");
        QCOMPARE(t.state(), Text("Atlantis"));
        QCOMPARE(t.stateAbbrev(), Text(""));
        QCOMPARE(t.stateName(), Text(""));
        QCOMPARE(existing(f, {"state", "state_abbrev", "state_name"}), QStringList{"state"});
    }

    void aCountryTheMapLacksLeavesNoStaleName() {
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        t.country("ca");
        // The change to "ca" has stored the name "Canada". That file must go as well, or the next
        // run would read "mx" together with "Canada".
        t.country("mx");
        QCOMPARE(t.country(), QString("mx"));
        QCOMPARE(t.countryName(), Text());
        QCOMPARE(existing(f, {"country", "countryName"}), QStringList{"country"});

        AppFixture second(testing::testSettings(), 0, f.documents());
        QCOMPARE(second.our().tov->country(), QString("mx"));
        QCOMPARE(second.our().tov->countryName(), Text());
    }

    void aStoredCodeWithoutANameIsNamedFromTheMap() {
        AppFixture f;
        f.writeDocumentFile("country.cache", "\"ca\"");
        QCOMPARE(f.our().tov->countryName(), Text("Canada"));
    }

    void clearCurrentLocation() {
        AppFixture f;
        // With so short a cache time, the clock's advance further down makes the stored entries
        // too old.
        f.our().urldata->s.cacheTime = 1;
        tov::Tov& t = *f.our().tov;
        // "mx" is in this file but not in the app's own list, so the size tells the source: three
        // from the file, two without it.
        f.writeDocumentFile("countries.cache",
                            R"({"ca":"Canada","mx":"Mexico","us":"United States"})");
        QCOMPARE(t.countries()->size(), 3);
        t.company("Beta Home & Co.");
        t.country("ca");
        t.state("Ontario");
        t.city("Toronto");
        t.autoLocationInfo(QJsonObject{{"country", "ca"}, {"zip", "M5H"}});
        // Both marks are set by hand, so that the clear has something to reset.
        t.locationAttempted(true);
        t.autoLocationFailed(true);
        writeListEntries(f);

        t.clearLocationInfo();
        f.clock.advance(2000);
        verifyStateAndCityCleared(f);
        QCOMPARE(t.zip(), Text(""));
        QVERIFY(!t.autoLocationInfo());
        QVERIFY(!t.locationAttempted() && !t.autoLocationFailed());
        // The clear leaves the company and the country alone, and they have to outlast the cache
        // time too.
        QCOMPARE(t.company(), Text("Beta Home & Co."));
        QCOMPARE(t.country(), QString("ca"));
        QCOMPARE(t.countryName(), Text("Canada"));
        // "mx" came from the stored list, which no longer counts after the clear and the advance
        // of the clock.
        QCOMPARE(t.countries()->keys(), (QStringList{"ca", "us"}));

        // Cleared is not unset: the getters no longer look at entries.
        f.writeDocumentFile("state.cache", "\"Utah\"");
        f.writeDocumentFile("city.cache", "\"Provo\"");
        QCOMPARE(t.state(), Text(""));
        QCOMPARE(t.city(), Text(""));
    }

    // In the rows, "kept" says whether the answer is accepted as a whole. A refused one has to
    // leave the selection made before it untouched.
    void aLocationAnswerIsApplied_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("country");
        QTest::addColumn<Text>("state");
        QTest::addColumn<Text>("abbrev");
        QTest::addColumn<Text>("city");
        QTest::addColumn<Text>("zip");
        QTest::newRow("a full answer")
            << QByteArray(R"({"country":"us","state":"AZ","city":"Phoenix","zip":"85027"})") << true
            << "us" << Text("Arizona") << Text("AZ") << Text("Phoenix") << Text("85027");
        // The unknown "ZZ" does not refuse the answer: the state stays as chosen before, while the
        // city and the zip code are taken.
        QTest::newRow("an abbreviation the map lacks")
            << QByteArray(R"({"country":"us","state":"ZZ","city":"Phoenix","zip":"85027"})") << true
            << "us" << Text("California") << Text("CA") << Text("Phoenix") << Text("85027");
        // The number 85201 is taken as the text "85201".
        QTest::newRow("a zip code as a number")
            << QByteArray(R"({"country":"us","state":"AZ","city":"Mesa","zip":85201})") << true
            << "us" << Text("Arizona") << Text("AZ") << Text("Mesa") << Text("85201");
        // The change of country clears the state and the city, so both have to be applied after it
        // to come out as Ontario and Toronto.
        QTest::newRow("another country")
            << QByteArray(R"({"country":"ca","state":"ON","city":"Toronto","zip":"M5H"})") << true
            << "ca" << Text("Ontario") << Text("ON") << Text("Toronto") << Text("M5H");
        QTest::newRow("a null zip code is none")
            << QByteArray(R"({"country":"us","state":"AZ","city":"Tempe","zip":null})") << true
            << "us" << Text("Arizona") << Text("AZ") << Text("Tempe") << Text();
        // One value of the wrong type refuses the whole answer, so the valid "AZ" and "Phoenix"
        // are not applied either.
        QTest::newRow("a country that is no text")
            << QByteArray(R"({"country":5,"state":"AZ","city":"Phoenix"})") << false << "us"
            << Text("California") << Text("CA") << Text("Los Angeles") << Text();
        QTest::newRow("a city that is a table")
            << QByteArray(R"({"country":"us","state":"AZ","city":{"name":"Phoenix"}})") << false
            << "us" << Text("California") << Text("CA") << Text("Los Angeles") << Text();
        QTest::newRow("an empty answer") << QByteArray("{}") << false << "us" << Text("California")
                                         << Text("CA") << Text("Los Angeles") << Text();
    }
    void aLocationAnswerIsApplied() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, kept);
        QFETCH(QString, country);
        QFETCH(Text, state);
        QFETCH(Text, abbrev);
        QFETCH(Text, city);
        QFETCH(Text, zip);
        AppFixture f;
        tov::Tov& t = *f.our().tov;
        // The starting state and city are in none of the answers, so a value that was applied can
        // be told from one that stayed.
        t.country("us");
        t.state("California");
        t.city("Los Angeles");

        const QJsonObject info = QJsonDocument::fromJson(answer).object();
        QCOMPARE(t.autoLocationInfo(info).has_value(), kept);
        QCOMPARE(t.country(), country);
        QCOMPARE(t.state(), state);
        QCOMPARE(t.stateAbbrev(), abbrev);
        QCOMPARE(t.city(), city);
        QCOMPARE(t.zip(), zip);
        // Each row expects a city, so it can be dereferenced here.
        QCOMPARE(f.documentFile("city.cache"), platform::jsonEncode(*city));
        QCOMPARE(existing(f, {"auto_location_info"}).size(), kept ? 1 : 0);
    }

    void oneLocationRequestPerRunUntilTheLocationIsCleared() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        EventLog log(f->our(), {"location/info/get/lat/*/long/*"});
        // Without a position the call fails at once and sends nothing. It does not count as the
        // run's attempt, so the call with a position below still goes out.
        t.loadLocationInfo();
        QVERIFY(t.autoLocationFailed());
        QVERIFY(!t.locationAttempted());
        QCOMPARE(log.announced(), 0);

        t.loadLocationInfo(33.736168, -112.096305);
        QTRY_VERIFY_WITH_TIMEOUT(log.settled(), answerWaitMs);
        QVERIFY(t.autoLocationInfo().has_value());
        // The position must arrive with all its decimals. QString::number() with its default of
        // six digits would make 33.7362 of 33.736168.
        QCOMPARE(apiPaths(directory),
                 QStringList{"location/info/get/lat/33.736168/long/-112.096305"});
        QCOMPARE(t.state(), Text("Arizona"));
        QCOMPARE(t.city(), Text("Phoenix"));
        QCOMPARE(t.zip(), Text("85027"));
        // The answer is applied to the selection, but no file is kept under the request's own
        // name.
        QVERIFY(QDir(f->documents()).entryList({"*location_info_get*"}).isEmpty());

        t.loadLocationInfo(33.736168, -112.096305);
        // The location is known by now, so the second call announces no request. After the clear
        // the next one does, which makes two.
        QCOMPARE(log.announced(), 1);
        t.clearLocationInfo();
        t.loadLocationInfo(33.4484, -112.074);
        // Every request made has ended before the directory's log is read.
        QTRY_VERIFY_WITH_TIMEOUT(log.settled(), answerWaitMs);
        QCOMPARE(log.announced(), 2);
        QVERIFY(t.autoLocationInfo().has_value());
        QCOMPARE(apiPaths(directory),
                 (QStringList{"location/info/get/lat/33.736168/long/-112.096305",
                              "location/info/get/lat/33.4484/long/-112.074"}));
    }
};

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
