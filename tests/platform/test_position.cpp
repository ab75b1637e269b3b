// The device position: the sources a setting names and the hidden map view on top of them.
#include "platform/position.h"
#include "support/reported_failures.h"

#include <QGeoPositionInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;

namespace {

// Passed to fromSetting as the folder for NMEA files. One row below names its file without a
// folder and depends on this; another builds an absolute path from it, and both must lead to the
// same recording.
const QString dataFolder = QStringLiteral(TOV_PLATFORM_TEST_DATA);

// Coordinates as the app prints them into a request path.
QString printed(double degrees) {
    // Fourteen significant digits in 'g' form leave out trailing zeros and hide binary rounding
    // further down, so -112.096305 prints as exactly that, even when a source computed it from
    // degrees and minutes.
    return QString::number(degrees, 'g', 14);
}

} // namespace

// Two ways of feeding a view are tested: sources built from a setting string, which find their own
// position or refuse the setting with an error, and plain sources that have no device and get
// positions through deliver(). Each test builds its own source and views, so no position carries
// over. A view refers to its source without owning it, hence the source is declared first and
// destroyed last, except where the test is about the opposite order.
class TestPosition : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests and points QStandardPaths at test locations, away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testing::failOnReportedFailures(); }

    void mapViewGivesThePositionOfTheSource_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("fixed") << "fixed:33.736168,-112.096305";
        QTest::newRow("fixed with blanks") << "fixed: 33.736168 , -112.096305";
        QTest::newRow("recorded NMEA file") << "nmea:test-position.nmea";
        QTest::newRow("NMEA file by absolute path") << "nmea:" + dataFolder + "/test-position.nmea";
    }
    void mapViewGivesThePositionOfTheSource() {
        QFETCH(QString, setting);
        QString error;
        const auto source = PositionSource::fromSetting(setting, dataFolder, &error);
        QVERIFY2(source, qPrintable(error));
        MapView view(*source, {1, 1, 1, 1});
        // Waits with the event loop running, because a source need not have its position as soon
        // as it is made.
        QTRY_VERIFY(view.getUserLocation());
        const UserLocation location = *view.getUserLocation();
        QCOMPARE(printed(location.latitude), "33.736168");
        QCOMPARE(printed(location.longitude), "-112.096305");
        // Only the presence of an accuracy is checked; its value may differ between the kinds of
        // source.
        QVERIFY(location.accuracy.has_value());
    }

    void systemSourceWithoutDeviceGivesNoPosition() {
        QString error;
        const auto source = PositionSource::fromSetting("system", dataFolder, &error);
        QVERIFY2(source, qPrintable(error));
        MapView view(*source, {1, 1, 1, 1});
        // Lets events already queued run first, so that a position waiting in the queue would be
        // noticed.
        QCoreApplication::processEvents();
        QVERIFY(!view.getUserLocation());
    }

    void badSettingIsAClearError_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "expected \"system\"";
        QTest::newRow("unknown kind") << "gps"
                                      << "expected \"system\"";
        // The kind is matched with its case: the value 1,2 would be in order, yet the error is the
        // one for an unknown kind.
        QTest::newRow("kind in capitals") << "FIXED:1,2"
                                          << "expected \"system\"";
        QTest::newRow("fixed without value") << "fixed:"
                                             << "expected fixed:LAT,LONG";
        QTest::newRow("fixed with one number") << "fixed:33.7"
                                               << "expected fixed:LAT,LONG";
        QTest::newRow("fixed with three numbers") << "fixed:1,2,3"
                                                  << "expected fixed:LAT,LONG";
        QTest::newRow("fixed not numbers") << "fixed:north,west"
                                           << "expected fixed:LAT,LONG";
        // This row and the next are well-formed numbers just past the limits of 90 and 180
        // degrees; they get the same message as malformed text.
        QTest::newRow("latitude beyond a pole") << "fixed:90.5,0"
                                                << "expected fixed:LAT,LONG";
        QTest::newRow("longitude out of range") << "fixed:0,-180.5"
                                                << "expected fixed:LAT,LONG";
        QTest::newRow("nmea without file") << "nmea:"
                                           << "expected nmea:FILE";
        QTest::newRow("nmea file missing") << "nmea:missing.nmea"
                                           << "cannot read";
    }
    void badSettingIsAClearError() {
        QFETCH(QString, setting);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!PositionSource::fromSetting(setting, dataFolder, &error));
        // The error quotes the whole setting before the reason, so "gps" gives: position/source
        // "gps": and then the reason.
        QVERIFY2(error.startsWith("position/source \"" + setting + "\": "), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void sourceWithoutDeviceTakesDeliveredPositions() {
        PositionSource source;
        QVERIFY(!source.hasDevice());
        MapView view(source, {1, 1, 1, 1});
        QSignalSpy changed(&source, &PositionSource::locationChanged);
        source.deliver(QGeoPositionInfo()); // no coordinates: not a position
        QVERIFY(!view.getUserLocation());
        QCOMPARE(changed.count(), 0);

        // Both numbers are exact in binary, so they can be compared directly, without printed().
        QGeoPositionInfo info(QGeoCoordinate(45.5, -73.25), QDateTime::currentDateTimeUtc());
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12);
        source.deliver(info);
        QCOMPARE(changed.count(), 1);
        QVERIFY(view.getUserLocation());
        QCOMPARE(view.getUserLocation()->latitude, 45.5);
        QCOMPARE(view.getUserLocation()->longitude, -73.25);
        QCOMPARE(view.getUserLocation()->accuracy, std::optional<double>(12));
    }

    void mapViewKeepsWhatItWasMadeWith() {
        PositionSource source;
        MapView view(source, {1, 1, 1, 1});
        QCOMPARE(view.frame(), QRectF(1, 1, 1, 1));
        QCOMPARE(view.mapType(), "standard");
        QVERIFY(view.isVisible());
        // Until setCenter is called the centre is an invalid coordinate, not 0,0.
        QVERIFY(!view.center().isValid());
        view.setMapType("satellite");
        view.setVisible(false);
        view.setCenter(33.736168, -112.096305);
        QCOMPARE(view.mapType(), "satellite");
        QVERIFY(!view.isVisible());
        QCOMPARE(view.center(), QGeoCoordinate(33.736168, -112.096305));
        // Centring the map is not the user's position.
        QVERIFY(!view.getUserLocation());
    }

    // Two views share one source, which must keep updating until the last of them lets go.
    // Removing the first leaves the second's hold; a second release by the first's destructor
    // would stop the updates too early.
    void removedViewGivesNothingAndReleasesTheSource() {
        PositionSource source;
        source.deliver({QGeoCoordinate(1, 2), QDateTime::currentDateTimeUtc()});
        auto first = std::make_unique<MapView>(source, QRectF(1, 1, 1, 1));
        MapView second(source, {1, 1, 1, 1});
        // A position known before the view was made is the device's position all the same.
        QVERIFY(first->getUserLocation());
        first->remove();
        QVERIFY(first->isRemoved());
        QVERIFY(!first->getUserLocation());
        QVERIFY(second.getUserLocation());
        QVERIFY(source.isUpdating());
        first.reset(); // destroying a removed view releases nothing twice
        QVERIFY(source.isUpdating());
        second.remove();
        QVERIFY(!source.isUpdating());
    }

    void viewOutlivingItsSourceGivesNothing() {
        auto source = std::make_unique<PositionSource>();
        source->deliver({QGeoCoordinate(1, 2), QDateTime::currentDateTimeUtc()});
        MapView view(*source, {1, 1, 1, 1});
        // The view is still alive here and is destroyed after its source, so neither
        // getUserLocation() nor its destructor may touch the source any more.
        source.reset();
        QVERIFY(!view.getUserLocation());
    }
};

// Supplies a QCoreApplication, whose event loop the waiting tests need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestPosition)
#include "test_position.moc"
