// The real executable, headless, against the loopback directory.
#include "app_run.h"
#include "support/pixels.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace e2e;

namespace {

const QString demoKey = DirectoryProcess::demoKey;

// The lightness (0..255) of a content point in a screenshot at scale 2.
int lightnessAt(const QImage& shot, const QPointF& point) {
    return shot.pixelColor((point * 2).toPoint()).lightness();
}

// The number of pixels in a rectangle of content points, in a screenshot at scale 2, that are
// darker than `below`.
int darkerThan(const QImage& shot, const QRectF& points, int below) {
    const QRect area = QRectF(points.topLeft() * 2, points.size() * 2).toAlignedRect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += shot.pixelColor(x, y).lightness() < below ? 1 : 0;
    return count;
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
    DirectoryProcess directory;

private slots:
    void initTestCase() { QVERIFY(directory.start()); }
    void init() {
        testing::failOnReportedFailures();
        QVERIFY(directory.reset());
    }

    void firstAndSecondRunKeepTheIdentifier() {
        QTemporaryDir dir;
        const QString settings =
            writeSettings(dir.path(), settingsFor(directory, directory.port()));
        const QString documents = dir.path() + "/docs";
        const QString uuidFile = documents + "/uuid.cache";
        const QStringList args{"--settings", settings, "--documents", documents};

        // The first run asks for the companies, the countries and the states of "us".
        QVERIFY(runApp(args, [&] { return directory.requests().size() >= 3; }));
        QStringList paths;
        for (const auto& r : directory.requests())
            paths << r.toObject()["path"].toString();
        // Sent one after the other, they may arrive in any order.
        paths.sort();
        QCOMPARE(paths, (QStringList{"/tov/api/companies", "/tov/api/location/country/list",
                                     "/tov/api/location/country/us/state/list"}));
        const QByteArray first = fileBytes(uuidFile);
        QVERIFY2(QRegularExpression(
                     R"(^"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"$)")
                     .match(QString::fromUtf8(first))
                     .hasMatch(),
                 first.constData());
        QVERIFY(!QFile::exists(documents + "/debug.log"));
        for (const auto& r : directory.requests())
            QVERIFY(r.toObject()["signed"].toBool());

        QVERIFY(runApp(args, [&] { return QFile::exists(uuidFile); }));
        QCOMPARE(fileBytes(uuidFile), first);
    }

    // A chosen company and no location: the position finds Phoenix, and the search screen's
    // search in advance asks for the company's reps in Arizona.
    void aFixedPositionLeadsToTheLocationAndThenTheSearch() {
        QTemporaryDir dir;
        const QString settings =
            writeSettings(dir.path(), settingsFor(directory, directory.port()) +
                                          "[position]\nsource=fixed:33.4484,-112.0740\n");
        const QString documents = dir.path() + "/docs";
        QDir().mkpath(documents);
        QFile company(documents + "/company.cache");
        QVERIFY(company.open(QIODevice::WriteOnly));
        company.write("\"Beta Home & Co.\"");
        company.close();

        QStringList paths;
        const auto searched = [&] {
            paths.clear();
            for (const auto& r : directory.requests()) {
                const QJsonObject request = r.toObject();
                if (!request["signed"].toBool()) return false;
                paths << QUrl::fromPercentEncoding(request["path"].toString().toUtf8());
            }
            return paths.filter("/search/").size() > 0;
        };
        QVERIFY(runApp({"--settings", settings, "--documents", documents}, searched));
        const qsizetype location = paths.indexOf(
            QRegularExpression("^/tov/api/location/info/get/lat/33.4484/long/-112.074$"));
        const qsizetype search =
            paths.indexOf("/tov/api/search/company/Beta Home & Co./country/us/state/AZ");
        QVERIFY2(location >= 0 && search > location, qPrintable(paths.join('\n')));
    }

    // Offline (the probe's port is closed), with a company and a location chosen in an earlier
    // run (so no welcome dialog): the four first requests still go out, and the alert and the
    // marker show.
    void offlineStartShowsTheAlertAndKeepsRunning() {
        QTemporaryDir dir;
        const QString settings = writeSettings(dir.path(), settingsFor(directory, 9));
        storeChoices(dir.path() + "/docs");
        const QString file = dir.path() + "/shot.png";
        QCOMPARE(runToEnd({"--settings", settings, "--documents", dir.path() + "/docs",
                           "--screenshot", file}),
                 0);
        QStringList paths;
        for (const auto& r : directory.requests())
            paths << r.toObject()["path"].toString();
        paths.sort();
        // The search screen's search in advance follows them.
        paths.removeIf([](const QString& path) { return path.contains("/search/"); });
        QCOMPARE(paths, (QStringList{"/tov/api/companies", "/tov/api/location/country/list",
                                     "/tov/api/location/country/us/state/AZ/city/list",
                                     "/tov/api/location/country/us/state/list"}));
        // The alert's veil and white panel, and the marker's dark icon at the top right only.
        const QImage shot(file);
        const int veiled = lightnessAt(shot, {10, 100});
        QVERIFY2(veiled < 200, qPrintable(QString::number(veiled)));
        QVERIFY(lightnessAt(shot, {40, 240}) > 240);
        QVERIFY(darkerThan(shot, QRectF(280, 0, 40, 35), veiled - 40) > 20);
        QCOMPARE(darkerThan(shot, QRectF(220, 0, 60, 35), veiled - 40), 0); // right of the title
    }

    // "--screenshot FILE" saves the display at the window's scale once start-up has settled
    // and ends the app. Offline, the marker shows at the top right and the alert in front.
    void screenshotShowsTheBarAndTheOfflineChrome() {
        QTemporaryDir dir;
        QImage shots[2];
        for (const bool online : {true, false}) {
            const QString folder = dir.path() + (online ? "/online" : "/offline");
            QDir().mkpath(folder);
            const QString settings =
                writeSettings(folder, settingsFor(directory, online ? directory.port() : 9));
            const QString file = folder + "/shot.png";
            // A returning user: the search screen shows its buttons, no welcome dialog.
            storeChoices(folder + "/docs");
            QCOMPARE(runToEnd({"--settings", settings, "--documents", folder + "/docs",
                               "--screenshot", file}),
                     0);
            QCOMPARE(QImageReader(file).format(), QByteArray("png"));
            shots[online] = QImage(file);
            QCOMPARE(shots[online].size(), QSize(640, 960));
        }
        const QImage& online = shots[1];
        const QImage& offline = shots[0];
        const QColor green1(76, 217, 100), gray(142, 142, 147);

        // Online: the search screen over the bar (white at its left edge and top right), tab 1
        // marked (its label gray, the others green1).
        QCOMPARE(lightnessAt(online, {10, 100}), 255);
        QCOMPARE(darkerThan(online, QRectF(240, 0, 80, 35), 255), 0);
        QVERIFY(testing::pixelsNear(online, QRectF(0, 465, 80, 15), 2, gray) > 20);
        QCOMPARE(testing::pixelsNear(online, QRectF(0, 465, 80, 15), 2, green1), 0);
        QVERIFY(testing::pixelsNear(online, QRectF(80, 465, 240, 15), 2, green1) > 60);

        // Offline: the alert's veil darkens the screen; the marker's icon is darker still, at
        // the top right only.
        const int veiled = lightnessAt(offline, {10, 100});
        QVERIFY2(veiled < 200, qPrintable(QString::number(veiled)));
        QVERIFY(darkerThan(offline, QRectF(280, 0, 40, 35), veiled - 40) > 20);
        QCOMPARE(darkerThan(offline, QRectF(220, 0, 60, 35), veiled - 40), 0);
        // The alert's panel lies over the veil, its title in black and "OK" in green1.
        const QRectF panel(30, 165, 260, 150);
        QVERIFY(lightnessAt(offline, {40, 240}) > 240);
        QVERIFY(darkerThan(offline, panel, 40) > 50);
        QCOMPARE(darkerThan(online, panel, 40), 0);
        QVERIFY(testing::pixelsNear(offline, panel, 2, green1) > 20);
    }

    void badSettingsEndWithOneClearLine_data() {
        QTest::addColumn<QString>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QString() << "cannot read the settings file";
        QTest::newRow("no key") << "[api]\nbase=http://127.0.0.1:9/tov/api/\n"
                                << "has no api/key";
        QTest::newRow("a short key") << "[api]\nbase=http://h/tov/api/\nkey=k\n"
                                     << "api/key in";
        QTest::newRow("a key with another character")
            << "[api]\nbase=http://h/tov/api/\nkey=" + demoKey.left(39) + "-\n"
            << "not 40 letters and digits";
        QTest::newRow("api/base without a scheme")
            << "[api]\nbase=127.0.0.1:9/tov/api/\nkey=" + demoKey + "\n"
            << "api/base";
        QTest::newRow("api/base of another scheme")
            << "[api]\nbase=ftp://127.0.0.1/tov/api/\nkey=" + demoKey + "\n"
            << "not an http or https address";
        QTest::newRow("api/base with a query")
            << "[api]\nbase=http://127.0.0.1:9/tov/api/?x=1\nkey=" + demoKey + "\n"
            << "has a query or a fragment";
        QTest::newRow("api/base with a fragment")
            << "[api]\nbase=http://127.0.0.1:9/tov/api/#x\nkey=" + demoKey + "\n"
            << "has a query or a fragment";
        // Every address the app builds links, pages and picture downloads on.
        const std::pair<const char*, const char*> addresses[] = {
            {"site/root", "[site]\nroot=file:///etc"},
            {"site/blog", "[site]\nblog=javascript:alert(1)"},
            {"social/facebook", "[social]\nfacebook=ftp://127.0.0.1/page"},
            {"social/googleplus", "[social]\ngoogleplus=//127.0.0.1/page"}};
        for (const auto& [key, section] : addresses)
            QTest::newRow(key) << "[api]\nbase=http://h/tov/api/\nkey=" + demoKey + "\n" + section +
                                      "\n"
                               << QString(key) + " in ";
        QTest::newRow("bad port") << "[api]\nbase=http://h/tov/api/\nkey=" + demoKey +
                                         "\n[probe]\nport=x\n"
                                  << "probe/port";
        QTest::newRow("unknown position source")
            << "[api]\nbase=http://h/tov/api/\nkey=" + demoKey + "\n[position]\nsource=gps\n"
            << "position/source \"gps\"";
        QTest::newRow("missing NMEA file") << "[api]\nbase=http://h/tov/api/\nkey=" + demoKey +
                                                  "\n[position]\nsource=nmea:absent.nmea\n"
                                           << "cannot read";
    }
    void badSettingsEndWithOneClearLine() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString settings =
            content.isEmpty() ? dir.path() + "/absent.ini" : writeSettings(dir.path(), content);
        QProcess app;
        // A runtime folder as a desktop session has, so that Qt itself prints nothing.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir.path());
        app.setProcessEnvironment(env);
        app.start(TOVRANA_APP_BIN, {"-platform", "offscreen", "--settings", settings, "--documents",
                                    dir.path() + "/docs"});
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitCode(), 2);
        const QStringList lines =
            QString::fromUtf8(app.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("tovrana: ") && lines[0].contains(message),
                 qPrintable(lines[0]));
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"
