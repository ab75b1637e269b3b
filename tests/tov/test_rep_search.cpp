// The rep search against the loopback directory: escaped search paths, the reset before the
// request, the list and the entry "reps_list", the no-reps flag, stored and stale copies, and
// answers of a search that a newer one replaced.
#include "directory_app.h"
#include "event_log.h"
#include "support/real_time.h"

#include "tov/errors.h"
#include "tov/reps.h"
#include "tov/tov.h"
#include "tov/utils/urldata/urldata.h"

#include <QtTest>

namespace {

// The search path with a star for each value. EventLog gets this form, so one log takes in the
// events of searches for different companies, countries and states.
const QString searchEvents = "search/company/*/country/*/state/*";

// Sets the country ahead of the state, because a change of country clears the state. An empty
// state goes through clearStateInfo(), so it ends up set but empty, and a search can still be made
// with it. Any other state must be an abbreviation known to stateNameFromAbbrev(), whose result is
// dereferenced here.
void choose(tov::Tov& t, const QString& company, const QString& country, const QString& state) {
    t.company(company);
    t.country(country);
    if (state.isEmpty())
        t.clearStateInfo();
    else
        t.state(*t.stateNameFromAbbrev(state), state);
}

// Counts the ends of searches and leaves out the loading events. One search can count twice: a
// failure with a stored copy gives an error event and then a got event.
int answers(const EventLog& log) {
    return int(log.names().filter(QRegularExpression("^urldata\\.(got|error)\\.search")).size());
}

// Takes the first entry in the key order of the JSON object. The empty case comes first, since
// begin() of an empty object has nothing to dereference.
QString companyOfFirstRep(const tov::Reps& reps) {
    return reps.list.isEmpty() ? QString()
                               : reps.list->begin()->toObject().value("parent_company").toString();
}

} // namespace

// One directory process serves all the tests, while each test builds its own app on it. What
// search() does before it returns is checked right after the call; what the answer brings is
// waited for with the QTRY macros, which turn the event loop.
class TestRepSearch : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    void initTestCase() { QVERIFY(directory.start()); }
    // Runs before every test and every data row. The exact lists of request paths compared below
    // depend on a log that starts empty.
    void init() { QVERIFY(directory.reset()); }

    void theSearchPathCarriesEscapedValues_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("path"); // as the directory gets it: Qt sends "%2E" as "."
        QTest::addColumn<QString>("escapedCompany");
        QTest::newRow("letters and digits") << "Velmora7"
                                            << "AZ"
                                            << "search/company/Velmora7/country/us/state/AZ"
                                            << "Velmora7";
        // The blank turns into %20, the ampersand into %26 and the last dot into %2E. The dot
        // makes the two columns differ: the path is built with "Co%2E" and arrives with "Co.".
        QTest::newRow("blanks and punctuation")
            << "Beta Home & Co."
            << "AZ"
            << "search/company/Beta%20Home%20%26%20Co./country/us/state/AZ"
            << "Beta%20Home%20%26%20Co%2E";
        // The state is cleared, not unset, so the search goes out and its path ends in "state/".
        QTest::newRow("a blank state after a clear")
            << "Beta Home & Co."
            << ""
            << "search/company/Beta%20Home%20%26%20Co./country/us/state/"
            << "Beta%20Home%20%26%20Co%2E";
        QTest::newRow("an empty company") << ""
                                          << "AZ"
                                          << "search/company//country/us/state/AZ"
                                          << "";
        // Unescaped, the slash would split the company into two segments, and "<state:XX>" would
        // read as a template segment with a value of its own.
        QTest::newRow("a path and a template in a name")
            << "a/b<state:XX>"
            << "AZ"
            << "search/company/a%2Fb%3Cstate%3AXX%3E/country/us/state/AZ"
            << "a%2Fb%3Cstate%3AXX%3E";
    }
    void theSearchPathCarriesEscapedValues() {
        QFETCH(QString, company);
        QFETCH(QString, state);
        QFETCH(QString, path);
        QFETCH(QString, escapedCompany);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        choose(t, company, "us", state);
        EventLog log(f->our(), {searchEvents});

        t.reps->search();
        // No event loop has run since search(), so this is its own reset and no answer: the list
        // is set but empty, and the flag is false instead of having no value.
        QVERIFY(t.reps->list.isSet() && t.reps->list.isEmpty());
        QCOMPARE(t.noreps, std::optional<bool>(false));
        QTRY_COMPARE_WITH_TIMEOUT(answers(log), 1, answerWaitMs);
        // The client may send a request twice, so repeats are folded before the paths are
        // compared.
        QCOMPARE(testing::withoutRepeats(apiPaths(directory)), QStringList{path});
        QCOMPARE(log.events.first().vars->value("company"), escapedCompany);
        QCOMPARE(log.events.first().vars->value("state"), state);
        // The answer is matched, and stored, by the path as built, escapes and all.
        const QString built = "search/company/" + escapedCompany + "/country/us/state/" + state;
        QCOMPARE(log.events.last().path, std::optional<QString>(built));
    }

    void anAnswerFillsTheListAndTheEntry() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        // Before the first search the list is unset and the flag has no value, which differs from
        // the set, empty list and the false that search() leaves.
        QVERIFY(t.reps->list.isUnset());
        QVERIFY(!t.noreps);
        choose(t, "Beta Home & Co.", "us", "AZ");
        t.reps->search();
        QTRY_VERIFY_WITH_TIMEOUT(!t.reps->list.isEmpty(), answerWaitMs);
        QCOMPARE(t.noreps, std::optional<bool>(false));
        QCOMPARE(companyOfFirstRep(*t.reps), QString("Beta Home & Co."));
        QCOMPARE(f->our().urldata->cacheGet("reps_list", {.force = true}),
                 std::optional<QJsonValue>(*t.reps->list));
        // The answer's own entry is named after the escaped path: "Co." is "Co%2E", so "Co_2E".
        QCOMPARE(
            QDir(f->documents()).entryList({"*_search_company_*"}),
            QStringList{"http___127_0_0_1_" + QString::number(directory.port()) +
                        "_tov_api_search_company_Beta_20Home_20_26_20Co_2E_country_us_state_AZ."
                        "cache"});

        // Within the cache time the stored answer is there before search() returns.
        t.reps->search();
        QVERIFY(!t.reps->list.isEmpty());
    }

    // The answer's bytes are stored as they arrived, under the request's URL and as
    // "reps_list"; the next answer replaces the one and leaves the other as it was.
    void anAnswerIsStoredAsItArrived() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        EventLog log(f->our(), {searchEvents});
        choose(t, "Beta Home & Co.", "us", "AZ");
        t.reps->search();
        QTRY_COMPARE_WITH_TIMEOUT(answers(log), 1, answerWaitMs);
        const QByteArray received = log.events.last().text.value_or(QByteArray());
        // An event without text would give an empty array here, and two empty arrays would compare
        // equal below. The size check rules that out.
        QVERIFY(received.size() > 100);
        const QString arizona = f->our().urldata->flatten(*log.events.last().url) + ".cache";
        QCOMPARE(f->documentFile(arizona), received);
        QCOMPARE(f->documentFile("reps_list.cache"), received);

        // This search finds no reps, so "reps_list" becomes an empty table, while the Arizona
        // entry has to keep its bytes.
        choose(t, "Beta Home & Co.", "ca", "NU");
        t.reps->search();
        QTRY_COMPARE_WITH_TIMEOUT(t.noreps, std::optional<bool>(true), answerWaitMs);
        QCOMPARE(f->our().urldata->cacheGet("reps_list", {.force = true}),
                 std::optional<QJsonValue>(QJsonObject()));
        QCOMPARE(f->documentFile(arizona), received);
    }

    void anEmptyAnswerSetsNorepsUntilTheNextSearch() {
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        choose(t, "Beta Home & Co.", "ca", "NU");
        t.reps->search();
        QTRY_COMPARE_WITH_TIMEOUT(t.noreps, std::optional<bool>(true), answerWaitMs);
        // A search still waiting for its answer has the same set, empty list; the flag is what
        // tells the two apart.
        QVERIFY(t.reps->list.isSet() && t.reps->list.isEmpty());
        QCOMPARE(f->our().urldata->cacheGet("reps_list", {.force = true}),
                 std::optional<QJsonValue>(QJsonObject()));

        choose(t, "Beta Home & Co.", "ca", "ON");
        t.reps->search();
        // Read before an answer can come in: search() itself has taken back the true of the search
        // before.
        QCOMPARE(t.noreps, std::optional<bool>(false));
        QVERIFY(t.reps->list.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!t.reps->list.isEmpty(), answerWaitMs);
        QCOMPARE(t.noreps, std::optional<bool>(false));
    }

    void aFailedSearchServesTheStoredCopyOnly_data() {
        QTest::addColumn<bool>("storedCopy");
        QTest::newRow("no stored copy") << false;
        QTest::newRow("a stored copy") << true;
    }
    void aFailedSearchServesTheStoredCopyOnly() {
        QFETCH(bool, storedCopy);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        EventLog log(f->our(), {searchEvents});
        choose(t, "Beta Home & Co.", "us", "AZ");
        if (storedCopy) {
            t.reps->search();
            QTRY_COMPARE_WITH_TIMEOUT(answers(log), 1, answerWaitMs);
            // Makes the stored copy too old to be served at once, so the list stays empty until
            // the failure falls back on it.
            f->clock.advance(2000);
        }
        QVERIFY(directory.fault("search", "500"));
        const int before = answers(log);
        t.reps->search();
        QVERIFY(t.reps->list.isEmpty());
        // A failure adds an error event, and a stored copy adds a got event after it: 1 + 2 = 3
        // with the copy, 0 + 1 = 1 without.
        QTRY_COMPARE_WITH_TIMEOUT(answers(log), before + (storedCopy ? 2 : 1), answerWaitMs);
        QCOMPARE(t.reps->list.isEmpty(), !storedCopy);
        // A failed search does not mean that there are no reps, so the flag stays false even where
        // the list ends up empty.
        QCOMPARE(t.noreps, std::optional<bool>(false));
    }

    // A late answer with reps could overwrite the newer list, and a late empty one could set the
    // flag, so both kinds are tried.
    void anAnswerOfAReplacedSearchIsDropped_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::newRow("reps") << "us"
                              << "AZ";
        QTest::newRow("no reps") << "ca"
                                 << "NU";
    }
    void anAnswerOfAReplacedSearchIsDropped() {
        QFETCH(QString, country);
        QFETCH(QString, state);
        // The replaced search's answer is held back so that it lands after the newer one's. A
        // machine so busy that the newer answer took longer than the hold gets the pair again,
        // with a longer hold.
        for (int holdMs : {400, 1600, 6400}) {
            QVERIFY(directory.reset());
            auto f = appOn(directory);
            tov::Tov& t = *f->our().tov;
            EventLog log(f->our(), {searchEvents});
            // The fault names the escaped start of the first company's path, so the search for the
            // second company is not held back.
            QVERIFY(directory.fault("search/company/Beta%20Home", "delay", holdMs));
            choose(t, "Beta Home & Co.", country, state);
            t.reps->search();
            choose(t, "Alder Crest Wellness", "us", "TX");
            t.reps->search();

            QTRY_VERIFY_WITH_TIMEOUT(log.announced() == 2 && log.settled(), answerWaitMs);
            // The replaced search still sends its event; what is dropped is its effect on the
            // list, the flag and the entry.
            QCOMPARE(answers(log), 2);
            // If the newer search's answer came last, this round shows nothing about a late one,
            // and the next hold is tried.
            if (log.events.last().vars->value("company") != "Beta%20Home%20%26%20Co%2E") continue;
            QCOMPARE(companyOfFirstRep(*t.reps), QString("Alder Crest Wellness"));
            QCOMPARE(t.noreps, std::optional<bool>(false));
            const auto stored = f->our().urldata->cacheGet("reps_list", {.force = true});
            QCOMPARE(stored, std::optional<QJsonValue>(*t.reps->list));
            return;
        }
        // Reached when no round had the wanted order. Without it the test would pass with nothing
        // checked.
        QFAIL("the newer search's answer came last at every hold");
    }

    // Nothing has been chosen in this new app. The list must still be unset afterwards, so the
    // check in search() has to come before its reset.
    void aSearchNeedsACompanyAndAState() {
        auto f = appOn(directory);
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, f->our().tov->reps->search());
        QVERIFY(f->our().tov->reps->list.isUnset());
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(TestRepSearch)
#include "test_rep_search.moc"
