// Value watchers on the manual clock: the first tick, changes by value and by identity, pause
// and resume keeping the count, the last tick, the stop flag and a stopped tag requested anew.
#include "console_capture.h"
#include "support/app_fixture.h"

#include "tov/errors.h"

#include <QtTest>

using testing::AppFixture;
using tov::ValueWatchReport;
using tov::WatchRecord;
using tov::WatchValue;
using tov::WatchValues;

namespace {

// Records what a watcher's functions were called with.
struct Calls {
    // Raised before values() runs, so a values function that reads it sees the number of its own
    // tick, 1 on the first.
    int fetches = 0;
    QList<ValueWatchReport> processed;
    QList<ValueWatchReport> lastTicks;
};

// A watcher request whose fetch gives values() afresh on every tick.
tov::ValueWatchArgs watching(Calls& calls, std::function<WatchValues()> values,
                             const QString& tag = "search", int delay = 500) {
    // All three functions hold a reference to calls, so that object has to exist for as long as
    // the clock is advanced. No limit is set here; a test that wants one sets maxIterations
    // afterwards, and the last handler is already in place because a limit without one is refused.
    return {.tag = tag,
            .fetch =
                [&calls, values] {
                    ++calls.fetches;
                    // Each tick hands over a new record. Returning one shared record would make
                    // the old and the new values the same object, and then no later change would
                    // show.
                    return tov::watchRecord(values());
                },
            .process = [&calls](const ValueWatchReport& r) { calls.processed << r; },
            .delay = delay,
            .handleMaxIterations = [&calls](const ValueWatchReport& r) { calls.lastTicks << r; }};
}

QStringList keys(const WatchValues& values) {
    return values.keys();
}

} // namespace

// Each test builds its own AppFixture and moves time by hand with f.clock.advance(ms). Ticks that
// fall due run inside that call, so counts can be compared straight after it. What a watcher keeps
// between ticks is looked up by its tag in our().changingValuesTimer.
class TestWatchers : public QObject {
    Q_OBJECT

private slots:
    void missingArgumentsFailWithTheirMessages_data() {
        QTest::addColumn<bool>("fetch");
        QTest::addColumn<bool>("process");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("maxIterations");
        QTest::addColumn<QString>("message");
        // This row lacks the tag as well, so it also fixes the order of the checks: the fetch
        // function is asked for before the tag.
        QTest::newRow("no fetch, no tag") << false << true << "" << 0 << "Need a fetch function";
        QTest::newRow("no process") << true << false << "t" << 0 << "Need a process function";
        QTest::newRow("no tag") << true << true << "" << 0
                                << "Need a tag - unique name for this timer";
        QTest::newRow("a limit without a last handler")
            << true << true << "t" << 3 << "Need a handleMaxIterations function";
    }
    void missingArgumentsFailWithTheirMessages() {
        QFETCH(bool, fetch);
        QFETCH(bool, process);
        QFETCH(QString, tag);
        QFETCH(int, maxIterations);
        QFETCH(QString, message);
        AppFixture f;
        tov::ValueWatchArgs args{.tag = tag, .maxIterations = maxIterations};
        // Neither function is ever called: each row is refused at the request, so it only matters
        // whether they are set.
        if (fetch) args.fetch = [] { return WatchRecord(); };
        if (process) args.process = [](const ValueWatchReport&) {};
        try {
            tov::watchForChangingValues(f.our(), args);
            QFAIL("no failure");
        } catch (const tov::ProgrammingError& e) {
            QCOMPARE(e.message(), message);
        }
        // A refused request must not leave its tag registered, or a corrected request for the same
        // tag would be taken for a second one and ignored.
        QVERIFY(!f.our().changingValuesTimer.contains(tag));
        // An empty tag throws, while a proper tag that no watcher holds only gets the answer
        // false, see pauseAndResumeWithoutAWatcherAnswerFalse.
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, tov::pauseChangingValuesTimer(f.our(), ""));
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError,
                                 tov::resumeChangingValuesTimer(f.our(), ""));
    }

    void theFirstTickReportsEveryValueAndEqualValuesCallNothing() {
        AppFixture f;
        Calls calls;
        QString state = "AZ";
        tov::watchForChangingValues(f.our(), watching(calls, [&] {
                                        return WatchValues{{"company", "Beta Home & Co."},
                                                           {"country", "us"},
                                                           {"state", state},
                                                           {"city", std::optional<QString>()}};
                                    }));
        // The first fetch comes one full delay after the request, not at the request itself:
        // nothing at 499 ms, one fetch at 500 ms.
        f.clock.advance(499);
        QCOMPARE(calls.fetches, 0);
        f.clock.advance(1);
        QCOMPARE(calls.processed.size(), 1);
        // The city is fetched without a value, so the first tick does not count it as changed,
        // although the record still holds its key, as the size of 4 at the end shows.
        const QStringList three{"company", "country", "state"};
        QCOMPARE(keys(calls.processed[0].changed), three);
        QCOMPARE(calls.processed[0].all.value("state"), WatchValue("AZ"));

        // Ticks at 1000 and 1500 ms bring the fetches to 3, but equal values must not lead to
        // another process call.
        f.clock.advance(1000);
        QCOMPARE(calls.fetches, 3);
        QCOMPARE(calls.processed.size(), 1);

        // The values function reads state by reference, so the tick at 2000 ms is the first to see
        // the new text. Its report names only that key as changed, yet carries the whole record.
        state = "CA";
        f.clock.advance(500);
        QCOMPARE(calls.processed.size(), 2);
        QCOMPARE(keys(calls.processed[1].changed), QStringList{"state"});
        QCOMPARE(calls.processed[1].all.size(), 4);
    }

    void valuesCompareByValueAndTablesByIdentity_data() {
        QTest::addColumn<WatchValue>("before");
        QTest::addColumn<WatchValue>("after");
        QTest::addColumn<bool>("changed");
        // The shared pointer stands for the table's identity and reps for its contents, so the
        // rows below can vary one and keep the other.
        const auto table = std::make_shared<int>();
        const QJsonObject reps{{"ann", QJsonObject{{"role", "Basic Listing"}}}};
        QTest::newRow("equal texts") << WatchValue("AZ") << WatchValue("AZ") << false;
        QTest::newRow("other text") << WatchValue("AZ") << WatchValue("CA") << true;
        QTest::newRow("equal numbers") << WatchValue(1) << WatchValue(1.0) << false;
        QTest::newRow("other number") << WatchValue(1) << WatchValue(2) << true;
        QTest::newRow("flag turned") << WatchValue(false) << WatchValue(true) << true;
        // Values of different types differ even when they would print alike, whereas the whole
        // number 1 and the fraction 1.0 above are equal.
        QTest::newRow("a text is no number") << WatchValue("1") << WatchValue(1) << true;
        QTest::newRow("same table") << WatchValue(table, reps) << WatchValue(table, reps) << false;
        QTest::newRow("new table, same contents")
            << WatchValue(table, reps) << WatchValue(std::make_shared<int>(), reps) << true;
        QTest::newRow("a value appears") << WatchValue() << WatchValue("x") << true;
        // The comparison is one-sided: a value that appears is a change, a value that goes away is
        // not.
        QTest::newRow("a value disappears") << WatchValue("x") << WatchValue() << false;
        QTest::newRow("a cleared list is the empty text")
            << WatchValue(tov::Held<QJsonObject>::cleared()) << WatchValue("") << false;
        // Both sides of the next row are copies of this one Held and count as the same store. The
        // row after it builds a second Held from the same JSON, which is a change although the
        // contents are equal.
        const tov::Held<QJsonObject> held(reps);
        QTest::newRow("a kept map, the same store")
            << WatchValue(held) << WatchValue(held) << false;
        QTest::newRow("a kept map, stored anew")
            << WatchValue(held) << WatchValue(tov::Held<QJsonObject>(reps)) << true;
    }
    void valuesCompareByValueAndTablesByIdentity() {
        QFETCH(WatchValue, before);
        QFETCH(WatchValue, after);
        QFETCH(bool, changed);
        AppFixture f;
        Calls calls;
        tov::watchForChangingValues(
            f.our(), watching(calls, [&] {
                // The counter is already 1 during the first fetch, so the first tick gets the
                // value before and each later tick the value after.
                return WatchValues{{"v", calls.fetches == 1 ? before : after}};
            }));
        f.clock.advance(500);
        // Whether the first tick calls process depends on the row, since a missing value may give
        // nothing to report. Only the calls added by the second tick are therefore compared.
        const int firstTick = int(calls.processed.size());
        f.clock.advance(500);
        QCOMPARE(calls.processed.size() - firstTick, changed ? 1 : 0);
    }

    void aRecordChangedInPlaceShowsNoChangeAfterTheFirstTick() {
        AppFixture f;
        Calls calls;
        // One record is made here and returned by every fetch. The values kept from the last tick
        // are then the very object that the next fetch alters, so a comparison finds count equal
        // to itself.
        const WatchRecord record = tov::watchRecord({{"count", 0}});
        tov::watchForChangingValues(
            f.our(), {.tag = "t",
                      .fetch =
                          [&] {
                              (*record)["count"] = ++calls.fetches;
                              return record;
                          },
                      .process = [&](const ValueWatchReport& r) { calls.processed << r; }});
        f.clock.advance(1000);
        // No delay was given in the request, so four fetches within 1000 ms also pin down the
        // default, which fits one tick every 250 ms.
        QCOMPARE(calls.fetches, 4);
        QCOMPARE(calls.processed.size(), 1);
    }

    void aFetchGivingNothingReportsNoChange() {
        AppFixture f;
        Calls calls;
        bool some = false;
        // Only the tag, the delay and the process function of these arguments are used; the fetch
        // is replaced below by one that can return a null record.
        auto args = watching(
            calls, [] { return WatchValues(); }, "t", 100);
        args.fetch = [&]() -> WatchRecord {
            return some ? tov::watchRecord({{"a", "x"}}) : nullptr;
        };
        tov::watchForChangingValues(f.our(), args);
        f.clock.advance(300);
        QVERIFY(calls.processed.isEmpty());
        // The previous values can be dereferenced even when every fetch so far gave null; they are
        // an empty record then, not a null one.
        QVERIFY(f.our().changingValuesTimer.previousWatchedValues("t")->isEmpty());
        some = true;
        f.clock.advance(100);
        // Compared with that empty record the key is new, so it is reported as on a first tick.
        QCOMPARE(calls.processed.size(), 1);
    }

    void pauseKeepsTheCountAndTheLastTickFreesTheTag() {
        AppFixture f;
        Calls calls;
        auto args = watching(
            calls,
            [] {
                return WatchValues{{"country", "us"}};
            },
            "location", 100);
        args.maxIterations = 80;
        tov::watchForChangingValues(f.our(), args);

        // At 100 ms a tick, 3050 ms hold 30 ticks and leave the watcher halfway to the 31st. The
        // pause has to keep both that half and the count.
        f.clock.advance(3050);
        QCOMPARE(calls.fetches, 30);
        QVERIFY(tov::pauseChangingValuesTimer(f.our(), "location"));
        f.clock.advance(60000);
        QCOMPARE(calls.fetches, 30);
        QVERIFY(tov::resumeChangingValuesTimer(f.our(), "location"));
        // 50 ticks remain, the first of them 50 ms after the resume.
        f.clock.advance(4949);
        // After the resume, ticks fall at 50, 150 and so on up to 50 + 49 * 100 = 4950 ms. At 4949
        // ms 49 of them have run, and 30 + 49 = 79.
        QCOMPARE(calls.fetches, 79);
        QVERIFY(calls.lastTicks.isEmpty());
        f.clock.advance(1);
        QCOMPARE(calls.fetches, 80);
        QCOMPARE(calls.lastTicks.size(), 1);
        // The last handler gets its report even though nothing changed on that tick, and process
        // is not called for it, so its count stays at 1.
        QVERIFY(calls.lastTicks[0].changed.isEmpty());
        QCOMPARE(keys(calls.lastTicks[0].all), QStringList{"country"});
        QCOMPARE(calls.processed.size(), 1);

        // Over: the tag is free, nothing ticks, and a new request starts a new watcher.
        QVERIFY(!tov::resumeChangingValuesTimer(f.our(), "location"));
        QVERIFY(!tov::pauseChangingValuesTimer(f.our(), "location"));
        f.clock.advance(1000);
        QCOMPARE(calls.fetches, 80);
        // The new watcher starts without previous values, so its first tick reports the same
        // country again and process reaches 2 calls.
        tov::watchForChangingValues(f.our(), args);
        f.clock.advance(100);
        QCOMPARE(calls.fetches, 81);
        QCOMPARE(calls.processed.size(), 2);
    }

    void theLastTickRunsItsHandlerEvenWhenItsProcessSetsTheStopFlag() {
        AppFixture f;
        Calls calls;
        auto args = watching(
            calls,
            [&] {
                // The value is the number of the tick, so it differs each time and process runs on
                // both ticks.
                return WatchValues{{"n", calls.fetches}};
            },
            "t", 100);
        args.maxIterations = 2;
        args.process = [&](const ValueWatchReport& r) {
            calls.processed << r;
            // The flag is raised from inside the last permitted tick. It must neither suppress the
            // last handler, which still follows process, nor outlive the tag.
            if (calls.fetches == 2) f.our().changingValuesTimer.stop("t");
        };
        tov::watchForChangingValues(f.our(), args);
        f.clock.advance(200);
        QCOMPARE(calls.processed.size(), 2);
        QCOMPARE(calls.lastTicks.size(), 1);
        QCOMPARE(calls.lastTicks[0].changed.value("n"), WatchValue(2));
        QVERIFY(!f.our().changingValuesTimer.contains("t"));
        QVERIFY(!f.our().changingValuesTimer.cancelWatchForChangingValues("t"));
    }

    void theStopFlagEndsTheWatcherAtItsNextTickWithoutCalls() {
        AppFixture f;
        Calls calls;
        tov::watchForChangingValues(f.our(), watching(calls, [] { return WatchValues{{"a", 1}}; }));
        f.clock.advance(500);
        QCOMPARE(calls.fetches, 1);
        // This only raises a flag. The watcher is taken down by its next tick, which looks at the
        // flag before it fetches, so the count stays at 1.
        f.our().changingValuesTimer.stop("search");
        f.clock.advance(500);
        QCOMPARE(calls.fetches, 1);
        QVERIFY(!f.our().changingValuesTimer.contains("search"));
        QVERIFY(!f.our().changingValuesTimer.cancelWatchForChangingValues("search"));
        // Asking for the previous values of a freed tag still gives a record that can be
        // dereferenced, and it is empty.
        QVERIFY(f.our().changingValuesTimer.previousWatchedValues("search")->isEmpty());
        QVERIFY(!tov::resumeChangingValuesTimer(f.our(), "search"));
        f.clock.advance(5000);
        QCOMPARE(calls.fetches, 1);
    }

    void aPausedWatcherWithTheStopFlagStopsAtTheFirstTickAfterResume() {
        AppFixture f;
        Calls calls;
        tov::watchForChangingValues(f.our(), watching(calls, [] { return WatchValues{{"a", 1}}; }));
        QVERIFY(tov::pauseChangingValuesTimer(f.our(), "search"));
        f.our().changingValuesTimer.stop("search");
        f.clock.advance(5000);
        // Resume answers true because the flagged watcher still holds its tag while paused; a
        // pause keeps any tick from coming to remove it. The tick after the resume frees the tag
        // without a fetch.
        QVERIFY(tov::resumeChangingValuesTimer(f.our(), "search"));
        f.clock.advance(500);
        QCOMPARE(calls.fetches, 0);
        QVERIFY(!f.our().changingValuesTimer.contains("search"));
    }

    void aSecondRequestForARunningTagIsIgnored() {
        AppFixture f;
        Calls first, second;
        tov::watchForChangingValues(f.our(), watching(first, [] { return WatchValues{{"a", 1}}; }));
        f.clock.advance(250);
        tov::watchForChangingValues(f.our(), watching(second, [] {
                                        return WatchValues{{"a", 1}};
                                    }));
        // The clock now stands at 1250 ms. The first watcher kept its own rhythm and ticked at 500
        // and 1000; a watcher started by the second request would have fetched at 750 and 1250.
        f.clock.advance(1000);
        QCOMPARE(first.fetches, 2);
        QCOMPARE(second.fetches, 0);
    }

    void aRequestForATagToldToStopStartsTheNewWatcher_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("running") << false;
        QTest::newRow("paused") << true;
    }
    void aRequestForATagToldToStopStartsTheNewWatcher() {
        QFETCH(bool, paused);
        AppFixture f;
        Calls leaving, entering;
        tov::watchForChangingValues(f.our(), watching(leaving, [] {
                                        return WatchValues{{"a", 1}};
                                    }));
        f.clock.advance(500);
        if (paused) tov::pauseChangingValuesTimer(f.our(), "search");
        // The screen is left and entered again before the old watcher's next tick.
        f.our().changingValuesTimer.stop("search");
        // The new request comes at 700 ms, 300 ms before the old watcher's next tick at 1000. The
        // new one waits its own full delay and ticks at 1200, so each has fetched once by the end.
        f.clock.advance(200);
        tov::watchForChangingValues(f.our(), watching(entering, [] {
                                        return WatchValues{{"a", 1}};
                                    }));
        f.clock.advance(500);
        QCOMPARE(leaving.fetches, 1);
        QCOMPARE(entering.fetches, 1);
        QCOMPARE(entering.processed.size(), 1);
        // The tag belongs to the new watcher, and the stop meant for the old one was not carried
        // over to it.
        QVERIFY(tov::pauseChangingValuesTimer(f.our(), "search"));
    }

    void pauseAndResumeWithoutAWatcherAnswerFalse() {
        AppFixture f;
        QVERIFY(!tov::pauseChangingValuesTimer(f.our(), "replist"));
        QVERIFY(!tov::resumeChangingValuesTimer(f.our(), "replist"));
    }

    // A stop for a tag that no watcher holds is kept nowhere: the next request runs.
    void aStopWithoutAWatcherChangesNothing() {
        AppFixture f;
        Calls calls;
        f.our().changingValuesTimer.stop("search");
        QVERIFY(!f.our().changingValuesTimer.contains("search"));
        QVERIFY(!f.our().changingValuesTimer.cancelWatchForChangingValues("search"));
        tov::watchForChangingValues(f.our(), watching(calls, [] { return WatchValues{{"a", 1}}; }));
        f.clock.advance(1000);
        QCOMPARE(calls.fetches, 2);
    }

    void aFailingFunctionIsReportedAndTheTagIsStillFreedAtTheLastTick() {
        AppFixture f;
        ConsoleCapture console;
        testing::expectReportedFailure("Need a city");
        testing::expectReportedFailure("Need a dialog");
        int fetches = 0;
        tov::watchForChangingValues(f.our(), {.tag = "cities",
                                              .fetch = [&]() -> WatchRecord {
                                                  // The count goes up before the throw, so the failed
                                                  // tick is included in the 3 fetches checked below.
                                                  if (++fetches == 1)
                                                      throw tov::ProgrammingError("Need a city");
                                                  return tov::watchRecord({{"a", 1}});
                                              },
                                              .process = [](const ValueWatchReport&) {},
                                              .delay = 50,
                                              .maxIterations = 3,
                                              .handleMaxIterations =
                                                  [](const ValueWatchReport&) {
                                                      throw tov::ProgrammingError("Need a dialog");
                                                  }});
        // Three ticks of 50 ms use up the limit, so a tick whose fetch failed still counts towards
        // it. The last handler throws as well, and the tag has to be freed regardless.
        f.clock.advance(150);
        QCOMPARE(fetches, 3);
        QCOMPARE(console.lines.filter("Need a city").size(), 1);
        QCOMPARE(console.lines.filter("Need a dialog").size(), 1);
        QVERIFY(!f.our().changingValuesTimer.contains("cities"));
    }

    void ticksAreLoggedWithTheirCountAtLevelThree() {
        AppFixture f(testing::testSettings(), 3);
        ConsoleCapture console;
        Calls calls;
        tov::watchForChangingValues(f.our(), watching(calls, [] {
                                        return WatchValues{{"state", "AZ"}};
                                    }));
        f.clock.advance(1000);
        // Both ticks write this line, while the lines about the changed value and the process call
        // come once, since the second tick finds the same state.
        QCOMPARE(console.lines.filter("wfcv:tag:search: checking, count = ").size(), 2);
        QVERIFY(!console.lines.filter("wfcv:tag:search: checking, count = 2").isEmpty());
        QCOMPARE(console.lines.filter("value for state changed to: AZ").size(), 1);
        QCOMPARE(console.lines.filter("watchForChangingValues tag=search calling process").size(),
                 1);
    }
};

QTEST_MAIN(TestWatchers)
#include "test_watchers.moc"
