// Automatic location on the manual clock against the loopback directory: the position read
// through the hidden map view, the one location request per run and its answer, the wait that
// gives up at its 41st tick, the map view's end, and the button captions. While the device or
// the directory is at work the clock follows real time, unless the tick an answer lands
// between is the point.
#include "directory_app.h"
#include "event_log.h"
#include "support/real_time.h"

#include "tov/location.h"
#include "tov/tov.h"

#include <QGeoPositionInfo>
#include <QtTest>

using testing::AppFixture;

namespace {

using Text = std::optional<QString>;

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else. The
// folder is handed to fromSetting together with a setting such as the one that gives just a file
// name.
const QString dataFolder = QStringLiteral(TOV_POSITION_TEST_DATA);
// Latitude comes before longitude, each with six decimals. Tests compare against this whole path,
// so a change in the number format or the order of the parts fails them even when the position is
// right.
const QString phoenixRequest =
    QStringLiteral("/tov/api/location/info/get/lat/33.736168/long/-112.096305");
// Stars stand where the coordinates go, so the log is not tied to one position; the exact numbers
// are checked against the directory's own list instead.
const QString locationEvents = QStringLiteral("location/info/get/lat/*/long/*");

// The location-information requests the directory received, as escaped paths.
QStringList locationRequests(DirectoryProcess& directory) {
    // An entry without a string under "path" yields an empty string here, which fails the prefix
    // test and is left out. Order and duplicates are kept, so comparing the result with a
    // one-element list also proves that nothing was sent twice.
    QStringList paths;
    for (const auto& request : directory.requests()) {
        const QString path = request.toObject().value("path").toString();
        if (path.startsWith("/tov/api/location/")) paths << path;
    }
    return paths;
}

// The log has seen a location request, and every one it saw has ended.
bool answered(const EventLog& log) {
    // The count guards against a log that is settled because nothing has been sent yet. Once a
    // first request has ended this stays true until another is announced, so a test that waits for
    // a second request must check the count as well.
    return log.announced() > 0 && log.settled();
}

// A position at Phoenix as a device reports it.
QGeoPositionInfo phoenix() {
    // Qt regards a position as valid only if both its coordinate and its timestamp are valid,
    // hence the current time.
    QGeoPositionInfo info(QGeoCoordinate(33.736168, -112.096305), QDateTime::currentDateTimeUtc());
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 8);
    return info;
}

} // namespace

// One directory process serves the whole class, while each test builds its own app on it. Position
// sources are declared before the app: locals are destroyed in reverse order, and the app is given
// just the source's address, so the source has to go last.
class TestLocation : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    // If this check fails, Qt Test runs none of the test functions, so they can rely on a running
    // directory.
    void initTestCase() { QVERIFY(directory.start()); }
    // Runs before each test function and again before each data row. Tests compare the complete
    // list of requests, so those left by an earlier row would break the comparison.
    void init() { QVERIFY(directory.reset()); }

    // Both rows must lead to the same coordinates and the same request, whether the position comes
    // from the setting itself or from a recorded file.
    void aDevicePositionSendsOneRequestWhoseAnswerSetsTheSelection_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("fixed") << "fixed:33.736168,-112.096305";
        QTest::newRow("recorded NMEA file") << "nmea:test-position.nmea";
    }
    void aDevicePositionSendsOneRequestWhoseAnswerSetsTheSelection() {
        QFETCH(QString, setting);
        QString error;
        const auto source = platform::PositionSource::fromSetting(setting, dataFolder, &error);
        QVERIFY2(source, qPrintable(error));
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = source.get();
        tov::Tov& t = *our.tov;
        // Starting from another state and city shows that the answer replaces an existing
        // selection and does not merely fill an empty one.
        t.state("California");
        t.city("Fresno");

        // Created before the load, so that the request is counted from its announcement on.
        EventLog log(our, {locationEvents});
        t.location->load_location();
        // The view and its timer exist as soon as load_location returns. They cannot have gone
        // yet, since the manual clock has not moved.
        QVERIFY(our.map && our.mapTimer);
        QCOMPARE(our.map->frame(), QRectF(1, 1, 1, 1));
        QCOMPARE(our.map->mapType(), "satellite");
        QVERIFY(!our.map->isVisible());
        // The device reports on the real event loop; the view reads it on a tick and goes.
        QVERIFY(testing::followRealTime(
            f->clock, [&] { return !our.map; }, answerWaitMs));

        QVERIFY(!our.mapTimer);
        // The values are compared as optionals, by plain equality without a tolerance, so the
        // recorded file has to convert to exactly these numbers.
        QCOMPARE(our.lat, std::optional<double>(33.736168));
        QCOMPARE(our.long_, std::optional<double>(-112.096305));
        // The wait for the answer ticks on meanwhile, as it does on a device.
        QVERIFY(testing::followRealTime(
            f->clock, [&] { return answered(log); }, answerWaitMs));
        QCOMPARE(locationRequests(directory), QStringList{phoenixRequest});
        QVERIFY(t.autoLocationInfo());
        QCOMPARE(t.country(), QString("us"));
        QCOMPARE(t.state(), Text("Arizona"));
        QCOMPARE(t.stateAbbrev(), Text("AZ"));
        QCOMPARE(t.city(), Text("Phoenix"));
        QCOMPARE(t.zip(), Text("85027"));
        // The real-time wait can stop anywhere between two ticks. A further 250 ms, one full
        // period of the wait, makes sure that a tick has come after the answer, and that tick must
        // end the wait without reporting a failure.
        f->clock.advance(250);
        QVERIFY(!t.autoLocationFailed());
        QCOMPARE(t.location->runningWaits(), std::size_t(0));
    }

    void noSecondRequestUntilTheLocationIsCleared() {
        const auto source =
            platform::PositionSource::fromSetting("fixed:33.736168,-112.096305", dataFolder);
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = source.get();
        tov::Location& location = *our.tov->location;
        EventLog log(our, {locationEvents});

        location.load_location();
        // Its answer is in before the clear, so that only the next request's can set the
        // location again.
        QVERIFY(testing::followRealTime(
            f->clock, [&] { return answered(log); }, answerWaitMs));
        QVERIFY(our.tov->autoLocationInfo());

        location.load_location(); // reads the fix again and asks for nothing
        // One tick of the position timer, 100 ms, is enough to read a fixed position. That the
        // view has gone shows the position was found, so the unchanged count below means the
        // request was held back and not just late.
        f->clock.advance(100);
        QVERIFY(!our.map);
        QCOMPARE(log.announced(), 1);
        // Clearing removes the held answer and allows the next load to ask again. The final check
        // on autoLocationInfo can therefore be met only by the second answer.
        our.tov->clearLocationInfo();
        location.load_location();
        // Both requests have ended before the directory's log is read.
        QVERIFY(testing::followRealTime(
            f->clock, [&] { return log.announced() == 2 && answered(log); }, answerWaitMs));
        QCOMPARE(locationRequests(directory), QStringList({phoenixRequest, phoenixRequest}));
        QVERIFY(our.tov->autoLocationInfo());
    }

    void withoutAPositionTheWaitFailsAtItsFortyFirstTick() {
        // A source that is present but delivers nothing, unlike the next test, where the app is
        // given no source.
        platform::PositionSource silent;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &silent;
        our.tov->location->load_location();

        // The wait ticks every 250 ms, so 10,000 ms is its 40th tick and must still leave the
        // failure flag down. The next 250 ms bring the 41st, at 10,250 ms, which raises it.
        f->clock.advance(10000);
        QVERIFY(!our.tov->autoLocationFailed());
        f->clock.advance(250);
        QVERIFY(our.tov->autoLocationFailed());
        QVERIFY(!our.tov->locationAttempted());
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(0));
    }

    void withoutAPositionSourceTheMapViewHasNoPosition() {
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.tov->location->load_location();
        QVERIFY(our.map);
        QVERIFY(!our.map->getUserLocation());
        // This single step passes both limits: the position timer's end at 10,000 ms, which
        // removes the view, and the wait's 41st tick at 10,250 ms, which reports the failure.
        f->clock.advance(10250);
        QVERIFY(!our.map);
        QVERIFY(our.tov->autoLocationFailed());
        QVERIFY(!our.tov->locationAttempted());
    }

    // The position timer ticks every 100 ms, so its 100th and last tick falls at 10,000 ms. The
    // rows deliver one millisecond before it and one after it.
    void aPositionCountsUpToThePositionTimersLastTick_data() {
        QTest::addColumn<int>("deliveredAtMs");
        QTest::addColumn<bool>("sent");
        QTest::newRow("read by the 100th tick") << 9999 << true;
        QTest::newRow("after the 100th tick") << 10001 << false;
    }
    void aPositionCountsUpToThePositionTimersLastTick() {
        QFETCH(int, deliveredAtMs);
        QFETCH(bool, sent);
        platform::PositionSource source;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &source;
        our.tov->location->load_location();

        f->clock.advance(deliveredAtMs);
        source.deliver(phoenix());
        // Brings both rows to 10,001 ms. Delivery at 9999 is followed by 2 ms, which include the
        // last tick; delivery at 10,001 is followed by 0 ms, as the timer has already ended.
        f->clock.advance(10000 - deliveredAtMs + 1);
        QCOMPARE(our.tov->locationAttempted(), sent);
        // The attempt is marked as soon as the position is read, but the request reaches the
        // directory later through the event loop, so the list is polled. The manual clock does not
        // move during this.
        if (sent)
            QTRY_COMPARE_WITH_TIMEOUT(testing::withoutRepeats(locationRequests(directory)),
                                      QStringList{phoenixRequest}, answerWaitMs);
    }

    void anAnswerBetweenTheFortiethAndFortyFirstTickIsASuccess() {
        platform::PositionSource source;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &source;
        our.tov->location->load_location();

        // Between the position timer's 99th tick at 9900 ms and its 100th at 10,000 ms, so the
        // last tick is the one that reads the position.
        f->clock.advance(9950);
        source.deliver(phoenix());
        f->clock.advance(50); // 10,000 ms: the position timer's last tick, the wait's 40th
        QVERIFY(!our.tov->autoLocationInfo());
        // The clock stands still meanwhile: the answer lands before the 41st tick, however late.
        QTRY_VERIFY_WITH_TIMEOUT(our.tov->autoLocationInfo(), answerWaitMs);
        // Reaches 10,250 ms, the wait's 41st tick. The answer is held by now, so the tick that
        // would otherwise report a failure ends the wait quietly.
        f->clock.advance(250);
        QVERIFY(!our.tov->autoLocationFailed());
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(0));
    }

    // Each wait counts its 41 ticks from its own load. The loads are at 0 and 5000 ms, so the
    // failures are due at 10,250 and 15,250 ms.
    void eachLoadHasItsOwnWait() {
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        tov::Location& location = *our.tov->location;
        location.load_location();
        f->clock.advance(5000);
        location.load_location();
        QCOMPARE(location.runningWaits(), std::size_t(2));

        f->clock.advance(5250);
        QVERIFY(our.tov->autoLocationFailed());
        QCOMPARE(location.runningWaits(), std::size_t(1));
        // The two waits report through the same flag. It is lowered by hand so that the second
        // failure can be told from the first.
        our.tov->autoLocationFailed(false);
        // From 10,250 ms this goes to 15,249 ms, one millisecond short of the second wait's last
        // tick.
        f->clock.advance(4999);
        QVERIFY(!our.tov->autoLocationFailed());
        f->clock.advance(1);
        QVERIFY(our.tov->autoLocationFailed());
        QCOMPARE(location.runningWaits(), std::size_t(0));
    }

    void theSwitchesChooseHowThePositionIsFound_data() {
        QTest::addColumn<bool>("fakelocation");
        QTest::addColumn<bool>("domapview");
        QTest::addColumn<bool>("mapView");
        QTest::addColumn<bool>("sentAtOnce");
        QTest::addColumn<bool>("failedAtOnce");
        // With the test position and no map view, load_location sends the request itself, before
        // any tick. With neither switch there is nothing to find a position with, so it fails at
        // once. With both, the test position only sets the view's centre and does not count as a
        // position read, so no request follows.
        QTest::newRow("test position, no map view") << true << false << false << true << false;
        QTest::newRow("neither") << false << false << false << false << true;
        QTest::newRow("test position centres the map view only")
            << true << true << true << false << false;
    }
    void theSwitchesChooseHowThePositionIsFound() {
        QFETCH(bool, fakelocation);
        QFETCH(bool, domapview);
        QFETCH(bool, mapView);
        QFETCH(bool, sentAtOnce);
        QFETCH(bool, failedAtOnce);
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.fakelocation = fakelocation;
        our.domapview = domapview;
        our.tov->location->load_location();

        QCOMPARE(bool(our.map), mapView);
        QCOMPARE(bool(our.mapTimer), mapView);
        // Guarded because the rows without a view leave our.map empty.
        if (mapView) QCOMPARE(our.map->center(), QGeoCoordinate(33.736168, -112.096305));
        QCOMPARE(our.tov->locationAttempted(), sentAtOnce);
        QCOMPARE(our.tov->autoLocationFailed(), failedAtOnce);
        if (sentAtOnce)
            QTRY_COMPARE_WITH_TIMEOUT(testing::withoutRepeats(locationRequests(directory)),
                                      QStringList{phoenixRequest}, answerWaitMs);
        // The wait runs in every case and is the one that ends a run without an answer.
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(1));
        // In the "neither" row the failure flag is already up, so what this adds there is that the
        // wait still runs its course and is removed.
        if (!sentAtOnce) {
            f->clock.advance(10250);
            QVERIFY(our.tov->autoLocationFailed());
            QCOMPARE(our.tov->location->runningWaits(), std::size_t(0));
        }
    }

    // A failure flag left from before keeps load_location from making the view and its timer, and
    // the device is not started. The wait is started regardless of the flag.
    void afterAFailureNothingStartsButTheWait() {
        platform::PositionSource source;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &source;
        our.tov->autoLocationFailed(true);
        our.tov->location->load_location();
        QVERIFY(!our.map && !our.mapTimer);
        QVERIFY(!source.isUpdating());
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(1));
    }

    void loadOrRefreshGivesTheHeldAnswerAndStartsNothing() {
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        const QJsonObject info{{"country", "us"}, {"state", "AZ"}, {"city", "Phoenix"}};
        // Called with an argument, autoLocationInfo stores the answer; without one, as in the
        // other tests, it reads it.
        our.tov->autoLocationInfo(info);
        QCOMPARE(our.tov->location->loadOrRefresh(), std::optional<QJsonObject>(info));
        QVERIFY(!our.map && !our.mapTimer);
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(0));
    }

    // The caller gets an empty optional straight away, not the later answer, while the view, the
    // timer and the wait are left running.
    void loadOrRefreshWithoutAnAnswerStartsALoad() {
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        QCOMPARE(our.tov->location->loadOrRefresh(), std::optional<QJsonObject>());
        QVERIFY(our.map && our.mapTimer);
        QCOMPARE(our.tov->location->runningWaits(), std::size_t(1));
    }

    void theMapViewGoesWhenItsTimerEnds() {
        platform::PositionSource source;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &source;
        our.tov->location->load_location();
        // The 99th tick: the view still reads and the device is still updating. The 100 ms that
        // follow bring the last tick, which removes the view and the timer and also stops the
        // device.
        f->clock.advance(9900);
        QVERIFY(our.map && source.isUpdating());
        f->clock.advance(100);
        QVERIFY(!our.map && !our.mapTimer);
        QVERIFY(!source.isUpdating());
    }

    void aSecondLoadTakesTheReadingViewAway() {
        platform::PositionSource source;
        auto f = appOn(directory);
        tov::AppContext& our = f->our();
        our.position = &source;
        tov::Location& location = *our.tov->location;
        location.load_location();
        // The second load's timer runs from 5000 to 15,000 ms. The checks come at 10,000 ms, when
        // the first timer's time is up, and at 15,000 ms, when the second one's is.
        f->clock.advance(5000);
        location.load_location();

        // The first timer would have ended at 10,000 ms; only the newest one still reads.
        f->clock.advance(5000);
        QVERIFY(our.map && our.mapTimer);
        f->clock.advance(5000);
        QVERIFY(!our.map && !our.mapTimer);
        // No view is left holding the device: the first was removed when the second was made.
        QVERIFY(!source.isUpdating());
    }

    // The kind is matched in either case of its first letter. Where there is no value, the caption
    // is "Choose a " followed by the kind exactly as it was passed, so "town" stays in lower case.
    void chooseCaption_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("selection"); // "none", "chosen" or "cleared"
        QTest::addColumn<QString>("caption");
        QTest::newRow("no company") << "Company"
                                    << "none"
                                    << "Choose a Company";
        QTest::newRow("a company") << "Company"
                                   << "chosen"
                                   << "Beta Home & Co.";
        QTest::newRow("company, lower case") << "company"
                                             << "chosen"
                                             << "Beta Home & Co.";
        // The country has a value without any selection, so it shows a name where the other kinds
        // ask for a choice. The "chosen" setup does not set a country either, and the next row
        // sees the same default.
        QTest::newRow("the default country") << "Country"
                                             << "none"
                                             << "United States";
        QTest::newRow("country, lower case") << "country"
                                             << "chosen"
                                             << "United States";
        QTest::newRow("no state") << "State"
                                  << "none"
                                  << "Choose a State";
        QTest::newRow("a state") << "State"
                                 << "chosen"
                                 << "Arizona";
        QTest::newRow("state, lower case") << "state"
                                           << "chosen"
                                           << "Arizona";
        QTest::newRow("a cleared state") << "State"
                                         << "cleared"
                                         << "Choose a State";
        QTest::newRow("a city") << "City"
                                << "chosen"
                                << "Phoenix";
        QTest::newRow("city, lower case") << "city"
                                          << "chosen"
                                          << "Phoenix";
        // Town has no value of its own and shows the selected city.
        QTest::newRow("a town") << "Town"
                                << "chosen"
                                << "Phoenix";
        QTest::newRow("no town, lower case") << "town"
                                             << "none"
                                             << "Choose a town";
        QTest::newRow("a cleared city") << "City"
                                        << "cleared"
                                        << "Choose a City";
        // The "chosen" setup does set a zip code, 85027, so these two rows show that it is passed
        // over and not just absent.
        QTest::newRow("a zip code is never a caption") << "Zip Code"
                                                       << "chosen"
                                                       << "Choose a Zip Code";
        QTest::newRow("zip") << "zip"
                             << "chosen"
                             << "Choose a zip";
    }
    void chooseCaption() {
        QFETCH(QString, kind);
        QFETCH(QString, selection);
        QFETCH(QString, caption);
        auto f = appOn(directory);
        tov::Tov& t = *f->our().tov;
        if (selection != "none") {
            t.company("Beta Home & Co.");
            t.state("Arizona");
            t.city("Phoenix");
            t.zip("85027");
        }
        // Clearing comes after the values are set, so these rows test a selection that was
        // removed, as opposed to "none", where it was never made.
        if (selection == "cleared") t.clearLocationInfo();
        QCOMPARE(t.location->choose_caption(kind), caption);
    }
};

// Supplies main() with an application object, which the timers and requests need for their event
// loop. The class is defined in this source file and not in a header, so its generated meta-object
// code, through which Qt Test finds the slots, is included below.
QTEST_MAIN(TestLocation)
#include "test_location.moc"
