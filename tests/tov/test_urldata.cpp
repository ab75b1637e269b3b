// The URL data service against the real loopback directory: the road of a request, its
// events in order, the stored answers, the stale copies after each kind of failure,
// offline mode, the signature, the device identifier and the connection probe.
#include "console_capture.h"
#include "directory_app.h"
#include "event_log.h"
#include "support/real_time.h"

#include "platform/text.h"
#include "tov/constants.h"
#include "tov/errors.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/utils/utils.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest>

using testing::AppFixture;

// QTest::addColumn() and QFETCH need a metatype for optional texts. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace and before the type is first used as
// a column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A path without values, so it serves as the request path and, unchanged, as the end of the event
// names, as in "urldata.got.companies".
const QString companies = "companies";

// Takes the address, the key and the port from the running directory, so that requests reach it,
// their signature matches and the connection probe finds it. The directory must have been started
// before.
std::unique_ptr<AppFixture> fixtureFor(DirectoryProcess& directory, int debugLevel = 0,
                                       const QString& documents = {}) {
    auto f = std::make_unique<AppFixture>(
        testing::testSettings(directory.apiBase(), directory.key(), directory.port()), debugLevel,
        documents);
    // An answer gets as long as the tests wait for it, so a slow machine does not turn it into a
    // failure. Tests of time-outs set a shorter time afterwards.
    f->http.setTransferTimeoutMs(answerWaitMs);
    return f;
}

// Counts processor runs and marks the events it saw.
struct CountingProcessor {
    int runs = 0;
    // The function returned holds a pointer to this object, so the counter must stay in place
    // until the requests it was given to have ended. It passes the event on unchanged, so the log
    // sees what it would see without a processor.
    tov::UrlDataProcessor fn() {
        return [this](tov::UrlDataEvent e) {
            ++runs;
            return e;
        };
    }
};

} // namespace

// The tests read a request from its events. "loading" comes first, then "got" or "error"; a stored
// copy adds a "got" of its own, before the answer if it is served at once, or after the error if
// it is the fallback. Counts of events are therefore exact and tell how many copies were served.
class TestUrlData : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    DirectoryProcess otherHost; // another host name of this machine

private slots:
    void initTestCase() {
        QVERIFY(directory.start());
        QVERIFY(otherHost.start({"--host", "127.0.0.2"}));
    }
    void init() {
        QVERIFY(directory.reset());
        // The redirect case expects no request at this host, so its log has to start empty too.
        QVERIFY(otherHost.reset());
    }

    void parsedPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<std::optional<QString>>("wildcard");
        QTest::addColumn<QStringList>("vars");
        // Without a template segment there is neither a wildcard path nor a table of values, not
        // even an empty one.
        QTest::newRow("plain") << "companies"
                               << "companies" << std::optional<QString>() << QStringList();
        // A segment "<key:value>" gives its value to the actual path, a star to the wildcard path
        // and a pair to the table.
        QTest::newRow("states") << "location/country/<country:ca>/state/list"
                                << "location/country/ca/state/list"
                                << std::optional<QString>("location/country/*/state/list")
                                << QStringList{"country=ca"};
        QTest::newRow("position") << "location/info/get/lat/<lat:33.736168>/long/<long:-112.096305>"
                                  << "location/info/get/lat/33.736168/long/-112.096305"
                                  << std::optional<QString>("location/info/get/lat/*/long/*")
                                  << QStringList{"lat=33.736168", "long=-112.096305"};
        // With the colon but no value the segment stays, empty, and the path keeps both slashes.
        QTest::newRow("empty value")
            << "a/<k:>/b"
            << "a//b" << std::optional<QString>("a/*/b") << QStringList{"k="};
        // Without the colon the segment drops out of the actual path together with its slash, but
        // the wildcard path keeps its star and the key gets an empty value.
        QTest::newRow("no value at level 0")
            << "a/<k>/b"
            << "a/b" << std::optional<QString>("a/*/b") << QStringList{"k="};
        // Both values go into the path, but the table has one place per key, and the later value
        // takes it.
        QTest::newRow("repeated key")
            << "<k:1>/<k:2>"
            << "1/2" << std::optional<QString>("*/*") << QStringList{"k=2"};
    }
    void parsedPaths() {
        QFETCH(QString, path);
        QFETCH(QString, actual);
        QFETCH(std::optional<QString>, wildcard);
        QFETCH(QStringList, vars);
        AppFixture f;
        const tov::ParsedPath p = f.our().urldata->getParsedPath(path);
        QCOMPARE(p.raw, path);
        QCOMPARE(p.actual, actual);
        QCOMPARE(p.wildcard, wildcard);
        QStringList got;
        if (p.vars)
            for (auto it = p.vars->begin(); it != p.vars->end(); ++it)
                got << it.key() + "=" + it.value();
        QCOMPARE(got, vars);
        // The table and the wildcard path are either both there or both missing.
        QCOMPARE(p.vars.has_value(), wildcard.has_value());
    }

    void segmentsWithoutKeyOrValueAreProgrammingErrorsAboveLevelZero() {
        // The second argument is the debug level. At level 1 the path "a/<k>/b" throws, while
        // level 0 makes "a/b" of it.
        AppFixture f(testing::testSettings(), 1);
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, f.our().urldata->getParsedPath("a/<:v>/b"));
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, f.our().urldata->getParsedPath("a/<k>/b"));
    }

    void urlForms() {
        AppFixture f;
        auto& u = *f.our().urldata;
        const QString base = u.s.baseHref;
        QCOMPARE(u.urlify("foo/moo"), base + "foo/moo");
        // A full URL passes through unchanged, so urlify() can be applied twice without harm.
        QCOMPARE(u.urlify(base + "foo/moo"), base + "foo/moo");
        QCOMPARE(u.pathify(base + "foo/moo"), QString("foo/moo"));
        // flatten() works on the full URL, so the name begins with the host and ends with the
        // path.
        QVERIFY(u.flatten("foo/moo").endsWith("_tov_api_foo_moo"));
        // The slash, the question mark, the equals sign, the ampersand and the accented letter all
        // have to be replaced, since the result serves as a file name.
        QVERIFY(QRegularExpression("^[A-Za-z0-9_]+$").match(u.flatten("foo/moo?x=1&é")).hasMatch());
        // The cut is at the first question mark, so "a=1?b" goes as a whole.
        QCOMPARE(tov::UrlData::stripQueryArgs("http://h/p?a=1?b"), QString("http://h/p"));
        QCOMPARE(tov::UrlData::stripQueryArgs("http://h/p"), QString("http://h/p"));
    }

    void freshCopyThenSignedRequestThenStoredAnswer() {
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        // Stored under the name by which get() looks for the copy of this path. The clock is not
        // moved, so the copy is still fresh.
        u.cache(QJsonObject{{"Old Co", QJsonObject{{"name", "Old Co"}}}}, u.flatten(companies));
        EventLog log(f->our(), {companies});

        CountingProcessor processor;
        u.get(companies, {.processor = processor.fn()});
        // The loading event and the cached copy come before get returns.
        QCOMPARE(log.names(), (QStringList{"urldata.loading.companies", "urldata.got.companies"}));
        const auto& cached = log.events[1];
        QCOMPARE(cached.cached, std::optional<int>(1));
        // Cached and stale are separate marks: this copy comes from the store but is within its
        // time.
        QCOMPARE(cached.stale, std::optional<int>(0));
        QVERIFY(!cached.vars);
        QCOMPARE(cached.url, std::optional<QString>(u.s.baseHref + companies));
        // The processor runs once per "got" event: for the copy now and for the answer later,
        // which makes two.
        QCOMPARE(processor.runs, 1);

        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 3, answerWaitMs);
        const auto& answer = log.events[2];
        QCOMPARE(answer.name, QString("urldata.got.companies"));
        QCOMPARE(answer.status, std::optional<int>(200));
        QVERIFY(!answer.cached);
        QCOMPARE(answer.path, std::optional<QString>(companies));
        QVERIFY(answer.data && answer.data->toObject().contains("Beta Home & Co."));
        QCOMPARE(processor.runs, 2);
        // The answer has replaced the copy under the same name.
        QCOMPARE(u.cacheGet(u.flatten(companies)), answer.data);

        QCOMPARE(testing::withoutRepeats(apiPaths(directory)), QStringList{companies});
        // Each request is checked, so one that the client sent again must be signed as well.
        for (const auto& request : directory.requests())
            QVERIFY(request.toObject()["signed"].toBool());
    }

    void everyRequestCarriesTheSameSignature() {
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        EventLog log(f->our(), {companies, "location/country/*/state/list"});
        u.get(companies);
        u.get("location/country/<country:ca>/state/list");
        QTRY_VERIFY_WITH_TIMEOUT(log.announced() == 2 && log.settled(), answerWaitMs);

        const QString id = u.getUUID();
        // The signature is the MD5 of user name, key and identifier, joined without a separator.
        // None of the three changes between the two requests, so both must carry the same query,
        // and the key itself does not appear in it.
        const QString query = "api_user=primary&identifier=" + id +
                              "&xid=" + platform::md5Hex("primary" + directory.key() + id);
        QCOMPARE(u.getApiSecurityParams(), "?" + query);
        for (const auto& r : directory.requests()) {
            QCOMPARE(r.toObject()["query"].toString(), query);
            QVERIFY(r.toObject()["signed"].toBool());
        }
        // The two are in flight at once: the directory may get them in either order.
        QStringList paths = testing::withoutRepeats(apiPaths(directory));
        paths.sort();
        QCOMPARE(paths, (QStringList{companies, "location/country/ca/state/list"}));
        // Every event of a template request bears the wildcard path and the values.
        int stateEvents = 0;
        for (const auto& e : log.events) {
            if (e.name == "urldata.loading.companies" || e.name == "urldata.got.companies")
                continue;
            QVERIFY2(e.name.endsWith(".location/country/*/state/list"), qPrintable(e.name));
            QCOMPARE(e.vars->value("country"), QString("ca"));
            // The loading event has no data. The "got" event has, with an entry for each of the 13
            // states.
            if (e.data) QCOMPARE(e.data->toObject().size(), 13);
            ++stateEvents;
        }
        // Nothing was stored beforehand, so the template request has two events, "loading" and
        // "got", and no third for a copy.
        QCOMPARE(stateEvents, 2);
    }

    void aWrongKeyIsRefusedByTheDirectory() {
        DirectoryProcess strict;
        // The app below signs with the demo key, this directory checks with another, so the two
        // MD5 values differ.
        QVERIFY(strict.start({"--key", "another0000000000000000000000000000000key"}));
        AppFixture f(testing::testSettings(strict.apiBase(), DirectoryProcess::demoKey));
        EventLog log(f.our(), {companies});
        f.our().urldata->get(companies);
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 2, answerWaitMs);
        QCOMPARE(log.events[1].name, QString("urldata.error.companies"));
        // The refusal has a readable body, which the error event carries as its data.
        QVERIFY(log.events[1].data && log.events[1].data->toObject().contains("error"));
        const QJsonArray requests = strict.requests();
        QVERIFY(!requests.isEmpty());
        QVERIFY(!requests[0].toObject()["signed"].toBool());
    }

    // Each row is a different way to fail, and each must end alike: an error event, then the stale
    // copy, with the stored file untouched. The rows differ in whether the failure brought a body
    // that can be decoded as an error.
    void failuresLeaveTheStoredCopyAndServeItStale_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withData"); // the error event carries a decoded error answer
        QTest::newRow("error answer") << "error" << true;
        QTest::newRow("HTTP 500 with an error body") << "500" << true;
        QTest::newRow("not JSON") << "notjson" << false;
        // This is valid JSON with a good status, yet it holds no table and so counts as a failure,
        // as the bare truth value below does.
        QTest::newRow("null, status 200") << "null" << false;
        QTest::newRow("a bare truth value") << "true" << false;
        QTest::newRow("truncated") << "truncated" << false;
        QTest::newRow("no answer") << "drop" << false;
        // Bytes keep coming, so a time-out that starts again with each of them would not end this
        // request; it takes a bound on the whole transfer.
        QTest::newRow("an answer that trickles") << "trickle" << false;
        QTest::newRow("a redirect to another host") << "redirect" << false;
        // The declared length gives the excess away at the start. In the next row there is none,
        // and the size shows as the bytes come in.
        QTest::newRow("past the size bound, declared") << "huge, declared" << false;
        QTest::newRow("past the size bound, ended by the close") << "huge" << false;
    }
    void failuresLeaveTheStoredCopyAndServeItStale() {
        QFETCH(QString, kind);
        QFETCH(bool, withData);
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        const QJsonObject old{{"Old Co", QJsonObject{{"name", "Old Co"}}}};
        u.cache(old, u.flatten(companies));
        // The raw bytes are kept for the end of the test, where they show that a failed request
        // did not even rewrite the file.
        const QByteArray before = f->documentFile(u.flatten(companies) + ".cache");
        f->clock.advance(120000); // older than any cache time: no copy is served at once
        // Only the answers that never end are stopped by a time: every other one fails by
        // what it holds, however long a busy machine takes to bring it.
        if (kind == "drop") f->http.setTransferTimeoutMs(1000);
        // Bounds the whole transfer, unlike the time set for "drop", which runs out when nothing
        // arrives.
        if (kind == "trickle") f->http.setTransferBoundMs(1000);
        // The huge answers have 10,000,000 bytes, a hundred times this bound. It is set in every
        // row, so the other failures have to be found with the bound in force.
        f->http.setAnswerBoundBytes(100000);

        if (kind == "redirect")
            QVERIFY(directory.redirect(companies, otherHost.siteRoot() + "{request}"));
        else if (kind.startsWith("huge"))
            QVERIFY(directory.huge(companies, 10'000'000, kind == "huge, declared"));
        else
            QVERIFY(directory.fault(companies, kind, kind == "trickle" ? 100 : 0));
        EventLog log(f->our(), {companies});
        CountingProcessor processor;
        ConsoleCapture console;
        u.get(companies, {.processor = processor.fn()});
        // Just the loading event so far: the copy is too old to be served before the answer.
        QCOMPARE(log.events.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 3, answerWaitMs);
        // A reply that was closed (a time-out) is not read.
        QCOMPARE(console.lines.filter("device not open"), QStringList());
        QCOMPARE(log.names(), (QStringList{"urldata.loading.companies", "urldata.error.companies",
                                           "urldata.got.companies"}));
        QCOMPARE(log.events[1].data.has_value(), withData);
        const auto& stale = log.events[2];
        QCOMPARE(stale.stale, std::optional<int>(1));
        QCOMPARE(stale.data, std::optional<QJsonValue>(old));
        // The stale copy's event also carries the error, provided the failure brought one that
        // could be decoded.
        QCOMPARE(stale.error.has_value(), withData);
        // The processor gets the stale copy but not the error, hence one run.
        QCOMPARE(processor.runs, 1);
        QCOMPARE(f->documentFile(u.flatten(companies) + ".cache"), before);
        // The redirect must not be followed, since the query with its signature would go to
        // another host.
        QCOMPARE(otherHost.requests().size(), 0);
    }

    // A processor that fails in a completion is reported where the completion comes in; the
    // next request is answered as before.
    void aFailingProcessorIsReportedAndRequestsGoOn() {
        auto f = fixtureFor(directory);
        ConsoleCapture console;
        testing::expectReportedFailure("Need a company");
        // The processor runs from the event loop, long after get() has returned, so the test could
        // not catch this exception around the call.
        f->our().urldata->get(companies, {.processor = [](tov::UrlDataEvent) -> tov::UrlDataEvent {
                                  throw tov::ProgrammingError("Need a company");
                              }});
        QTRY_COMPARE_WITH_TIMEOUT(
            console.lines.filter("HTTP completion failed: Need a company").size(), 1, answerWaitMs);
        EventLog log(f->our(), {companies});
        CountingProcessor processor;
        // That a fresh copy is there shows that the first answer was stored although its processor
        // threw. The copy and the new answer make two runs.
        f->our().urldata->get(companies, {.processor = processor.fn()});
        // The fresh copy at once, then the answer.
        QTRY_COMPARE_WITH_TIMEOUT(processor.runs, 2, answerWaitMs);
        QCOMPARE(log.names().last(), QString("urldata.got.companies"));
    }

    void theDebugLineOfAnErrorAnswerShowsTheErrorAsText() {
        // Debug level 1 is needed for the line to be printed at all.
        auto f = fixtureFor(directory, 1);
        QVERIFY(directory.fault(companies, "error"));
        EventLog log(f->our(), {companies});
        ConsoleCapture console;
        f->our().urldata->get(companies);
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 2, answerWaitMs);
        const QStringList lines = console.lines.filter("event error error code getting url");
        QCOMPARE(lines.size(), 1);
        // The line must end in the message itself, not in the JSON table around it.
        QVERIFY2(lines[0].endsWith("/tov/api/companies, error: simulated failure"),
                 qPrintable(lines[0]));
    }

    void aFailureWithoutStoredCopyEndsWithTheErrorEvent() {
        auto f = fixtureFor(directory);
        QVERIFY(directory.fault(companies, "error"));
        EventLog log(f->our(), {companies});
        CountingProcessor processor;
        f->our().urldata->get(companies, {.processor = processor.fn()});
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 2, answerWaitMs);
        // The wait above stops at the second event. This pause gives a wrong third one the time to
        // show.
        QTest::qWait(50);
        QCOMPARE(log.names(),
                 (QStringList{"urldata.loading.companies", "urldata.error.companies"}));
        // With no copy there is nothing to process, and an error event does not go to the
        // processor.
        QCOMPARE(processor.runs, 0);
    }

    void offlineModeServesAnyAgeAndReportsOnlineOnCompletion() {
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        const QJsonObject old{{"Old Co", QJsonObject{{"name", "Old Co"}}}};
        u.cache(old, u.flatten(companies));
        // An hour is past the cache time, so without offline mode the copy would not be served at
        // once.
        f->clock.advance(3600 * 1000);
        u.s.offlineMode = true;
        QVERIFY(directory.fault(companies, "notjson"));
        EventLog log(f->our(), {companies});
        u.get(companies);
        QCOMPARE(log.events.size(), 2);
        // Offline mode serves the copy before get() returns, but still marks it as stale.
        QCOMPARE(log.events[1].cached, std::optional<int>(1));
        QCOMPARE(log.events[1].stale, std::optional<int>(1));
        // Five events: loading and the copy served at once, then the change to online, the error
        // and the copy again as fallback.
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 5, answerWaitMs);
        // A completed request shows that there is a connection, even if its answer cannot be used,
        // so the online event comes ahead of the error.
        QCOMPARE(log.names().mid(2), (QStringList{"urldata.mode.online", "urldata.error.companies",
                                                  "urldata.got.companies"}));
        QVERIFY(!log.events[3].data);
        // A body that is no JSON gives no error to pass on, so the fallback copy comes without
        // one.
        QVERIFY(!log.events[4].error);
        QCOMPARE(testing::withoutRepeats(apiPaths(directory)), QStringList{companies});
    }

    void cachingOffStillFallsBackOnTheStoredCopy() {
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        u.cache(QJsonObject{{"Old Co", 1}}, u.flatten(companies));
        // Switches off the copy served at once but not the fallback after a failure, as the two
        // counts below show.
        u.s.cacheAllow = false;
        QVERIFY(directory.fault(companies, "500"));
        EventLog log(f->our(), {companies});
        u.get(companies);
        QCOMPARE(log.events.size(), 1); // no copy served at once
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 3, answerWaitMs);
        QCOMPARE(log.events[2].stale, std::optional<int>(1));
    }

    void twoRequestsForOnePathRunTheirOwnProcessors() {
        auto f = fixtureFor(directory);
        CountingProcessor first, second;
        EventLog log(f->our(), {companies});
        f->our().urldata->get(companies, {.processor = first.fn()});
        f->our().urldata->get(companies, {.processor = second.fn()});
        // The sum is waited for and then each count is checked, so one processor run twice for the
        // other would be found out.
        QTRY_COMPARE_WITH_TIMEOUT(first.runs + second.runs, 2, answerWaitMs);
        QCOMPARE(first.runs, 1);
        QCOMPARE(second.runs, 1);
        // Both went out, neither folded into the other; a client's re-send may add one.
        QVERIFY(directory.requests().size() >= 2);
    }

    // Both requests share one wildcard path and so the same event names, but their answers are
    // stored under the actual paths. Stored by the wildcard, the second would overwrite the first.
    void statesOfTwoCountriesAreStoredApart() {
        auto f = fixtureFor(directory);
        auto& u = *f->our().urldata;
        EventLog log(f->our(), {"location/country/*/state/list"});
        u.get("location/country/<country:us>/state/list");
        u.get("location/country/<country:ca>/state/list");
        // Each request gives a loading and a "got" event, so four mean that both answers are in.
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 4, answerWaitMs);
        const auto states = [&](const QString& path) {
            // A missing entry counts as 0 here, so it fails the comparison below instead of being
            // dereferenced.
            return u.cacheGet(u.flatten(path)).value_or(QJsonValue()).toObject().size();
        };
        QCOMPARE(states("location/country/us/state/list"), 51);
        QCOMPARE(states("location/country/ca/state/list"), 13);
    }

    // Dot segments are resolved in a URL: "location/country/../state/list" would become
    // "location/state/list", another path than the one meant. The escaped form means the same and
    // has to be refused too.
    void valuesOfDotsAreRefusedUnsent_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("two dots") << "..";
        QTest::newRow("escaped dots") << "%2E%2E";
        QTest::newRow("one dot") << ".";
    }
    void valuesOfDotsAreRefusedUnsent() {
        QFETCH(QString, value);
        auto f = fixtureFor(directory);
        EventLog log(f->our(), {"location/country/*/state/list"});
        f->our().urldata->get("location/country/<country:" + value + ">/state/list");
        // Both events are there as soon as get() returns, so the refusal does not wait for the
        // network.
        QCOMPARE(log.names(), (QStringList{"urldata.loading.location/country/*/state/list",
                                           "urldata.error.location/country/*/state/list"}));
        QVERIFY(!log.events[1].data);
        // Had it been sent, it would have left before a request made after it; once that one
        // has been answered, the directory has seen that one alone.
        EventLog later(f->our(), {companies});
        f->our().urldata->get(companies);
        QTRY_VERIFY_WITH_TIMEOUT(later.settled(), answerWaitMs);
        QCOMPARE(testing::withoutRepeats(apiPaths(directory)), QStringList{companies});
    }

    void locationAnswersAreNeverStored() {
        auto f = fixtureFor(directory);
        EventLog log(f->our(), {"location/info/get/lat/*/long/*"});
        f->our().urldata->get("location/info/get/lat/<lat:33.736168>/long/<long:-112.096305>");
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 2, answerWaitMs);
        QVERIFY(log.events[1].data);
        QCOMPARE(log.events[1].data->toObject().value("city").toString(), QString("Phoenix"));
        // The pattern covers any name with "location" in it, so neither the answer nor a part of
        // it may be stored under such a name.
        QCOMPARE(QDir(f->documents()).entryList({"*location*"}), QStringList());
    }

    void theDeviceIdentifierIsMadeOnceAndReadBack() {
        // Declared outside the blocks, so the folder outlasts each app and hands the identifier
        // from one to the next.
        QTemporaryDir documents;
        QString first;
        {
            AppFixture f(testing::testSettings(), 0, documents.path());
            first = *f.our().const_->uuid;
            // The form of a random UUID in capitals: the third group begins with 4, the fourth
            // with 8, 9, A or B.
            QVERIFY(QRegularExpression(
                        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                        .match(first)
                        .hasMatch());
            QCOMPARE(f.documentFile("uuid.cache"), "\"" + first.toUtf8() + "\"");
        }
        // Whatever its age: a day old, far past the cache time, it is read back.
        const QString stored = documents.path() + "/uuid.cache";
        QVERIFY(platform::Folders::touch(stored, platform::Folders::fileTime(stored) - 24 * 3600));
        {
            AppFixture again(testing::testSettings(), 0, documents.path());
            QCOMPARE(*again.our().const_->uuid, first);
        }
        // An empty or broken entry makes a new identifier.
        for (const QByteArray& bad : {QByteArray("\"\""), QByteArray("\"ABC")}) {
            QFile file(documents.path() + "/uuid.cache");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bad);
            // Closing writes the bytes out before the next app reads the file.
            file.close();
            AppFixture f(testing::testSettings(), 0, documents.path());
            QVERIFY(*f.our().const_->uuid != first);
            // 32 hex digits and 4 dashes make 36 characters.
            QCOMPARE(f.our().const_->uuid->size(), 36);
        }
    }

    void theProbeBothWays() {
        {
            auto f = fixtureFor(directory);
            EventLog log(f->our(), {});
            // The marker is put up by hand, so that the probe has something to remove.
            f->marker.shown = true;
            f->our().urldata->warnIfNoInternet();
            // No waiting is needed: the probe has its result, and has sent the event, before the
            // call returns. The log was given no path, yet it takes in the mode events.
            QCOMPARE(log.names(), QStringList{"urldata.mode.online"});
            QVERIFY(!f->marker.shown);
            QVERIFY(f->native.alerts.empty());
            QVERIFY(!f->our().urldata->s.offlineMode);
        }
        {
            // The last argument is the port to probe. Here it is 9 instead of the directory's, and
            // the probe has to find no listener there.
            AppFixture f(testing::testSettings(directory.apiBase(), directory.key(), 9));
            EventLog log(f.our(), {});
            bool called = false;
            // The callback is passed for the failing case, and must have run by the time the call
            // returns.
            f.our().urldata->warnIfNoInternet([&] { called = true; });
            QCOMPARE(log.names(), QStringList{"urldata.mode.offline"});
            QVERIFY(f.marker.shown);
            QVERIFY(called);
            QVERIFY(f.our().urldata->s.offlineMode);
            // QCOMPARE wants both sides of the same type, hence the std::size_t.
            QCOMPARE(f.native.alerts.size(), std::size_t(1));
            const auto& alert = f.native.alerts[0];
            QCOMPARE(alert.title, QString("Alert"));
            QCOMPARE(alert.text,
                     QString("Please connect to the internet to get fresh data.  You can use "
                             "some features of the app offline, but you might have stale or "
                             "missing data."));
            QCOMPARE(alert.buttons, QStringList{"OK"});
            f.native.answer(0, 1);

            // A later successful probe removes the marker but leaves offline mode on.
            const_cast<tov::AppSettings&>(f.our().settings).probePort = directory.port();
            f.our().urldata->warnIfNoInternet();
            QVERIFY(!f.marker.shown);
            QVERIFY(f.our().urldata->s.offlineMode);
        }
    }

    void noLogLineCarriesTheKeyOrTheSignature() {
        auto f = fixtureFor(directory, 3);
        // Sends the debug lines to "debug.log" in the documents folder, where the test can read
        // them as a whole.
        f->our().utils->debugToFile = true;
        EventLog log(f->our(), {companies});
        QVERIFY(directory.fault(companies, "error", 0, 1));
        f->our().urldata->get(companies);
        f->our().urldata->get(companies);
        // Two requests with a loading event and one end each make four events.
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 4, answerWaitMs);
        const QByteArray text = f->documentFile("debug.log");
        // Shows that the log was written and covers the requests. On an empty file the three
        // checks below would pass without meaning anything.
        QVERIFY(text.contains("Requesting url"));
        QVERIFY(!text.contains(directory.key().toUtf8()));
        QVERIFY(!text.contains("xid="));
        QVERIFY(!text.contains("api_user="));
    }
};

// Runs on a QCoreApplication: the waits need an event loop, but no window system.
QTEST_GUILESS_MAIN(TestUrlData)
#include "test_urldata.moc"
