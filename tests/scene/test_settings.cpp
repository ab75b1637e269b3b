// The settings screen, reached through its tab on a started app.
#include "screen_steps.h"

#include "support/scales.h"

#include "tov/app_context.h"
#include "tov/console_capture.h"
#include "tov/location.h"
#include "tov/tov.h"
#include "tov/widgets.h"

#include <QGeoPositionInfo>
#include <QtTest>

namespace {

const QColor green1(76, 217, 100);
const QString site = "http://127.0.0.1:9";
const QString blog = "http://127.0.0.1:9/blog";
const QString list = "LST_USER_SETTINGS";

// Row positions.
enum Row {
    // Counting starts at 1 because selectedIndex() uses 0 for no chosen row. Home is therefore 2
    // here but sits at index 1 of the zero-based rows vector. The other values follow by increment
    // up to ClearCache at 8, so a row inserted in the screen shifts every value after it.
    AboutHeader = 1,
    Home,
    About,
    Email,
    AdvancedHeader,
    ClearLocation,
    FetchLocation,
    ClearCache
};

// Looks the list up by its id at each call, so a caller gets the current widget after the tab was
// left and entered again. A pointer kept across a tab change would outlive its list.
const platform::ListWidget* settingsList(testing::DisplayApp& app) {
    return app.our().GUI->get<platform::ListWidget>(list);
}

// Gives bare file names without folders. QDir sorts them by name, so two listings of an unchanged
// folder compare equal.
QStringList documentFiles(testing::DisplayApp& app) {
    return QDir(app.folders.documents()).entryList(QDir::Files);
}

// A stored company, country, state and city, as a user's choices leave them.
void chooseALocation(tov::AppContext& our) {
    our.tov->company("Acme Candles");
    our.tov->country("us");
    our.tov->state("Arizona", "AZ");
    our.tov->city("Phoenix");
}

} // namespace

// The behaviour tests build a DisplayApp, open tab 4, pick a row with chooseRow() and read the
// effects from app.native, the documents folder, our.tov and the objects found by our.get(). The
// app is local to the test function, so no app object carries over to the next test or data row.
// Qt Test runs the private slots in order and calls a function once for each row of its _data
// partner.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. It has to come before an app is built, so that paths asked
    // of QStandardPaths lead to test folders and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void enteringShowsTwoSectionsOfActions() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 4));
        const platform::ListWidget* shown = settingsList(app);
        QVERIFY(shown);
        QCOMPARE(shown->caption(), QString("SETTINGS"));
        QCOMPARE(shown->sceneRect(), QRectF(0, 0, 320, 423));
        QCOMPARE(shown->selectedIndex(), 0);
        const std::vector<platform::ListRow>& rows = shown->rows()->rows;
        // The ids and captions run in parallel: index i describes one row in both lists, and that
        // row has position i + 1 in the Row enum.
        const QStringList ids{"Header", "Home",          "About",         "Email",
                              "Header", "ClearLocation", "FetchLocation", "ClearCache"};
        const QStringList captions{"About",
                                   "Tovrana Home Page",
                                   "About Tovrana",
                                   "Email support@tovrana.invalid",
                                   "Advanced Options",
                                   "Clear Current Location",
                                   "Attempt to Find Location",
                                   "Clear the Cache"};
        // A failed QCOMPARE leaves the test function, so the loop below never indexes past the end
        // of a shorter list.
        QCOMPARE(int(rows.size()), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            const platform::ListRow& row = rows[i];
            QCOMPARE(row.id, ids[i]);
            QCOMPARE(row.caption, captions[i]);
            const bool header = row.id == "Header";
            QCOMPARE(row.selectable, !header);
            // The expected colour is wrapped because QCOMPARE wants one type on both sides. A row
            // with no colour set fails here too.
            QCOMPARE(row.textColor,
                     std::optional<QColor>(header ? app.our().tovThemeColorSep : green1));
            if (header) QCOMPARE(row.bgColor, std::optional<QColor>(app.our().tovThemeColorHead));
        }
    }

    void linkRowsOpenTheirPages_data() {
        QTest::addColumn<int>("row");
        // The positions are cast because the column was added as int and a streamed value must
        // have its column's type. Of the two expected queries, only the one for the blog page
        // carries the app argument.
        QTest::addColumn<QString>("url");
        QTest::newRow("home page, without the app's arguments")
            << int(Home) << site + "/?ref=TovranaApp&contentonly=0";
        QTest::newRow("about: the blog")
            << int(About) << blog + "/?ref=TovranaApp&contentonly=1&app=tov";
    }
    void linkRowsOpenTheirPages() {
        QFETCH(int, row);
        QFETCH(QString, url);
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(testing::chooseRow(app, list, row));
        // Comparing the whole list also proves that the page was opened once and nothing else with
        // it.
        QCOMPARE(app.native.openedUrls, QStringList{url});
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
        // A link row keeps its selection after it has acted, unlike a header row, which leaves the
        // index at 0.
        QCOMPARE(settingsList(app)->selectedIndex(), row);
    }

    void theEmailRowMailsSupport() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(testing::chooseRow(app, list, Email));
        // The count is checked first because front() on an empty container is undefined.
        QCOMPARE(int(app.native.mails.size()), 1);
        const platform::MailMessage& mail = app.native.mails.front();
        QCOMPARE(mail.to, QString("support@tovrana.invalid"));
        QCOMPARE(mail.subject, QString("[Tovrana App Question] "));
        QCOMPARE(mail.body, QString());
    }

    void headerRowsDoNothing_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("About") << int(AboutHeader);
        QTest::newRow("Advanced Options") << int(AdvancedHeader);
    }
    void headerRowsDoNothing() {
        QFETCH(int, row);
        testing::DisplayApp app;
        // A stored location makes the test meaningful: had a header row cleared something, the
        // city or the file list would differ afterwards.
        chooseALocation(app.our());
        const QStringList files = documentFiles(app);
        QVERIFY(testing::openTab(app, 4));
        // chooseRow() succeeds on an unselectable row as well, so its result does not prove a
        // selection. The index on the next line does.
        QVERIFY(testing::chooseRow(app, list, row));
        QCOMPARE(settingsList(app)->selectedIndex(), 0);
        QVERIFY(app.native.openedUrls.isEmpty());
        QVERIFY(app.native.mails.empty());
        QCOMPARE(app.our().tov->city(), std::optional<QString>("Phoenix"));
        QCOMPARE(documentFiles(app), files);
    }

    // The state and the city go in memory and in their entries; the country is forgotten in
    // memory only and comes back from its entry; the company stays.
    void clearCurrentLocation() {
        testing::DisplayApp app;
        tov::AppContext& our = app.our();
        chooseALocation(our);
        // Set to true so that the later check for false shows a reset by the row and not merely
        // the starting value.
        our.tov->autoLocationFailed(true);
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(testing::chooseRow(app, list, ClearLocation));

        // The cleared fields must still hold a value: an empty optional would fail these three
        // comparisons.
        QCOMPARE(our.tov->state(), std::optional<QString>(""));
        QCOMPARE(our.tov->stateAbbrev(), std::optional<QString>(""));
        QCOMPARE(our.tov->city(), std::optional<QString>(""));
        QCOMPARE(our.tov->country(), QString("us"));
        QCOMPARE(our.tov->company(), std::optional<QString>("Acme Candles"));
        QVERIFY(!our.tov->autoLocationFailed());
        QVERIFY(!our.tov->autoLocationInfo());
        const QStringList files = documentFiles(app);
        QVERIFY(!files.contains("state.cache"));
        QVERIFY(!files.contains("state_abbrev.cache"));
        QVERIFY(!files.contains("city.cache"));
        // The two entries that remain show that the setters write files and that the listing reads
        // the right folder, which gives the three absences above their meaning.
        QVERIFY(files.contains("country.cache"));
        QVERIFY(files.contains("company.cache"));
        // Nothing else happens: no map view reads the position.
        QVERIFY(!our.map);
        QVERIFY(app.native.openedUrls.isEmpty());
    }

    // Even after automatic location failed earlier in the run, it starts again and sends the
    // device's first position.
    void attemptToFindLocationClearsAndFindsItAgain() {
        testing::DisplayApp app;
        tov::AppContext& our = app.our();
        platform::PositionSource source;
        // Delivered before the source is attached and before the row is chosen. Nothing more
        // arrives during the wait, so the app has to work with this position.
        source.deliver(
            QGeoPositionInfo(QGeoCoordinate(33.45, -112.07), QDateTime::currentDateTimeUtc()));
        our.position = &source;
        chooseALocation(our);
        // Both flags imitate an earlier failed attempt. The row must reset them, or the new search
        // could not be told from the old one.
        our.tov->locationAttempted(true);
        our.tov->autoLocationFailed(true);
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(testing::chooseRow(app, list, FetchLocation));

        QCOMPARE(our.tov->city(), std::optional<QString>(""));
        QVERIFY(!our.tov->autoLocationFailed());
        // This group is read before any time passes: the flag is down and the map view exists.
        // After the delay the coordinates are stored, the flag is up and the map view is gone.
        QVERIFY(!our.tov->locationAttempted());
        QVERIFY(our.map);
        app.wait(tov::Location::positionDelayMs);
        // Optionals are compared with plain equality, without the tolerance QCOMPARE has for bare
        // doubles, so the coordinates must arrive unchanged.
        QCOMPARE(our.lat, std::optional<double>(33.45));
        QCOMPARE(our.long_, std::optional<double>(-112.07));
        QVERIFY(our.tov->locationAttempted());
        QVERIFY(!our.map);
        // The source was declared after the app and is destroyed first, so the pointer is dropped
        // while both still exist.
        our.position = nullptr;
    }

    // Every file of the documents folder goes; a second time finds it empty. Nothing is shown
    // either time, and the selection in memory stays for the run.
    void clearTheCacheTwice() {
        testing::DisplayApp app;
        chooseALocation(app.our());
        // A file without the .cache ending shows that clearing goes by folder and not by the names
        // of the app's own entries.
        QFile other(app.folders.documents() + "/notes.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // The test does not write this entry itself; start-up has left it there.
        QVERIFY(documentFiles(app).contains("uuid.cache"));
        QVERIFY(documentFiles(app).contains("city.cache"));
        QVERIFY(testing::openTab(app, 4));
        const std::size_t alerts = app.native.alerts.size(); // the offline alert of start-up
        for (int time = 1; time <= 2; ++time) {
            QVERIFY(testing::chooseRow(app, list, ClearCache));
            QCOMPARE(documentFiles(app), QStringList());
            QCOMPARE(app.native.alerts.size(), alerts);
            QVERIFY(!app.our().get("TEMP_CONFIRM"));
        }
        QCOMPARE(app.our().tov->city(), std::optional<QString>("Phoenix"));
    }

    void chosenRowsWriteTheirDebugLines_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Clear Current Location")
            << int(ClearLocation)
            << QStringList{"You clicked setting Clear Current Location", "clearing location info"};
        QTest::newRow("Attempt to Find Location")
            << int(FetchLocation)
            << QStringList{"You clicked setting Attempt to Find Location",
                           "clearing location and fetching new location"};
        QTest::newRow("Clear the Cache")
            << int(ClearCache)
            << QStringList{"You clicked setting Clear the Cache", "clearing the cache"};
    }
    void chosenRowsWriteTheirDebugLines() {
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 4));
        // Raised only after the tab is open, and the capture starts after that, so output from
        // start-up and from opening the tab stays out of the result.
        app.our().utils_debug_level = 1;
        ConsoleCapture console;
        QVERIFY(testing::chooseRow(app, list, row));
        // Other debug output is allowed and dropped here. The pattern is case-sensitive, so "Clear
        // the Cache" matches through "You clicked" and not through its own first word.
        const QStringList written =
            console.lines.filter(QRegularExpression("You clicked|clearing"));
        QCOMPARE(written.size(), lines.size());
        // Lines are matched by position, so their order counts, while contains() tolerates text
        // around the message.
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(written[i].contains(lines[i]), qPrintable(written[i]));
    }

    void leavingRemovesTheListAndTheBackButton() {
        testing::DisplayApp app;
        QVERIFY(testing::openTab(app, 4));
        // Leaves a selection at position 3, so the 0 read after coming back shows that the list
        // was built anew.
        QVERIFY(testing::chooseRow(app, list, About));
        // In the main group, which outlives the screen's view: only the screen's exit removes it.
        app.our().tovwidgets->showBackButton();
        QVERIFY(app.our().get("BUT_BACK"));
        QVERIFY(testing::openTab(app, 3));
        QVERIFY(!app.our().get(list));
        QVERIFY(!app.our().get("BUT_BACK"));
        QVERIFY(testing::openTab(app, 4));
        QCOMPARE(settingsList(app)->selectedIndex(), 0);
    }

    void screenshots_data() { testing::addScaleRows(); }
    // The scale goes to both the rendering and the colour check, so that the check can find the
    // same spots in a larger picture.
    void screenshots() {
        QFETCH(qreal, scale);
        QVERIFY(testing::headerBlackAndActionGreen(
            testing::screenshotOfTab(testing::testSettings(), 4, "settings", scale), scale));
    }
};

// Expands to a main() that creates the application object and runs the slots. The .moc file after
// it holds the meta-object code that a Q_OBJECT class defined in a .cpp file needs in order to
// link.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
