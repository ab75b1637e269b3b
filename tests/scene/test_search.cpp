// The search screen, its wait for automatic location and its dialogs, driven by touches through
// the whole app against the loopback directory.
#include "results_steps.h"

#include "support/directory_process.h"
#include "support/pixels.h"
#include "support/reported_failures.h"

#include "tov/app_context.h"
#include "tov/console_capture.h"
#include "tov/constants.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/widgets.h"

#include "platform/desktop_native.h"

#include "platform/display/dialog.h"
#include "platform/display/progress.h"

#include <QtTest>

namespace {

// Phoenix, Arizona: the loopback directory's location answer for it names the city itself.
const QString phoenix = "fixed:33.4484,-112.0740";
const QString company = "Beta Home & Co.";
// Every test starts as a user who has chosen nothing yet.
constexpr auto newUser = testing::DisplayApp::User::New;

QString dialogMessage(testing::DisplayApp& app, const QString& name) {
    const auto* dialog = app.our().GUI->get<platform::Dialog>(name);
    return dialog ? dialog->message() : QString("no dialog %1").arg(name);
}

// The names of the widgets in the search window, in the order the layout stands them, top
// to bottom.
QStringList windowOrder(testing::DisplayApp& app) {
    const auto* window = app.our().GUI->get<platform::Window>("WINDOW_SEARCH");
    if (!window) return {"no window"};
    QList<platform::Widget*> children = window->children();
    std::stable_sort(children.begin(), children.end(),
                     [](auto* a, auto* b) { return a->sceneRect().top() < b->sceneRect().top(); });
    QStringList names;
    for (const platform::Widget* child : children)
        names << child->name();
    return names;
}

// The rep searches the directory received from the app, decoded, each with whether it was
// signed.
QStringList searches(testing::DisplayApp& app, DirectoryProcess& directory) {
    QStringList found;
    for (const auto& entry : testing::requestsOf(app, directory)) {
        const QJsonObject request = entry.toObject();
        const QString path = request.value("path").toString();
        if (!path.contains("/search/")) continue;
        found << QUrl::fromPercentEncoding(path.toUtf8()) +
                     (request.value("signed").toBool() ? "" : " (unsigned)");
    }
    return found;
}

// The rep searches the app starts from now on, each as the path it asks for: the URL data
// service's "loading" event of the search path, dispatched as the search starts, whether or
// not its request reaches the directory yet.
std::shared_ptr<QStringList> startedSearches(testing::DisplayApp& app) {
    auto started = std::make_shared<QStringList>();
    app.our().events.listen("urldata.loading.search/company/*/country/*/state/*",
                            [started](const tov::UrlDataEvent& e) {
                                *started << QUrl::fromPercentEncoding(e.path.value_or("").toUtf8());
                            });
    return started;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    tov::AppSettings liveSettings(const QString& position = "system") {
        tov::AppSettings s = testing::liveSettings(directory);
        s.positionSource = position;
        return s;
    }

    // Chooses a company, a country, a state and a city, and enters the screen again (the
    // welcome dialog of the first entry leads to the company picker).
    void chooseAll(testing::DisplayApp& app) {
        tov::Tov& tov = *app.our().tov;
        QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        tov.company(company);
        tov.country("us");
        tov.state("Arizona", "AZ");
        tov.city("Phoenix");
        QVERIFY(testing::openTab(app, 1));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
    }
    void init() { QVERIFY(directory.reset()); }

    void aFirstStartFindsTheLocationWelcomesAndSearchesInAdvance() {
        testing::DisplayApp app(liveSettings(phoenix), {}, 1, newUser);
        const auto started = startedSearches(app);
        tov::AppContext& our = app.our();
        QVERIFY(app.driver.waitForScene(tov::scenes::search));

        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), QString("Tovrana App"));
        QVERIFY(!our.get("BUT_BACK"));
        QCOMPARE(app.driver.caption("LOADING_BAR"), QString("Fetching Location"));
        QCOMPARE(windowOrder(app),
                 (QStringList{"ASEARCH1", "ASEARCH2", "ASEARCH3", "LOADING_BAR", "SEARCH_BUTTON"}));
        QCOMPARE(app.driver.caption("ASEARCH1"), QString("Find a Rep From"));
        QCOMPARE(app.driver.caption("ASEARCH2"), QString("Choose a Company"));
        QCOMPARE(app.driver.caption("ASEARCH3"), QString("Near"));
        QCOMPARE(app.driver.caption("SEARCH_BUTTON"), QString("SEARCH"));
        QCOMPARE(dialogMessage(app, "WIN_PLEASECHOOSECOMPANY"),
                 QString("Thanks for trying the Tovrana App!  We're excited to help you find a "
                         "direct sales rep.  Please choose a company to get started."));

        // The location answer gives way to the location buttons, under the welcome dialog.
        QVERIFY(testing::followRealTime(app.clock, [&] { return our.get("BUT_CITY") != nullptr; }));
        QVERIFY(!our.get("LOADING_BAR"));
        QCOMPARE(app.driver.caption("BUT_CITY"), QString("Phoenix"));
        QCOMPARE(app.driver.caption("BUT_STATE"), QString("Arizona"));
        QCOMPARE(app.driver.caption("BUT_COUNTRY"), QString("United States"));
        QCOMPARE(windowOrder(app), (QStringList{"ASEARCH1", "ASEARCH2", "ASEARCH3", "BUT_CITY",
                                                "BUT_STATE", "BUT_COUNTRY", "SEARCH_BUTTON"}));
        // The location is complete, but without a company the watcher's ticks search nothing:
        // none starts, and none is tried (a search without a company is a reported failure).
        {
            ConsoleCapture console;
            app.wait(1000);
            const QStringList tried =
                console.lines.filter(QRegularExpression(testing::reportedFailure));
            QVERIFY2(started->isEmpty() && tried.isEmpty(),
                     qPrintable((*started + tried).join('\n')));
        }

        // The directory's companies, so that the picker lists the one with awkward characters.
        QVERIFY(testing::followRealTime(
            app.clock, [&] { return our.tov->companyNames()->contains(company); }));
        QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        QVERIFY(app.driver.waitForScene(tov::scenes::listCompanies));
        const int row = our.tov->companyNames()->indexOf(company) + 1;
        QVERIFY(testing::chooseRow(app, "LST_COMPANY", row));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(app.driver.caption("ASEARCH2"), company);
        QCOMPARE(app.driver.caption("BUT_CITY"), QString("Phoenix"));
        QVERIFY(!our.get("WIN_PLEASECHOOSECOMPANY"));

        // About half a second after the entry the search in advance goes out, signed.
        app.wait(400);
        QVERIFY2(started->isEmpty(), qPrintable(started->join('\n')));
        app.wait(100);
        QCOMPARE(*started, QStringList{"search/company/" + company + "/country/us/state/AZ"});
        const QString expected = "/tov/api/search/company/" + company + "/country/us/state/AZ";
        QTRY_COMPARE_WITH_TIMEOUT(searches(app, directory), QStringList{expected},
                                  testing::directoryBoundMs);
        const QJsonArray requests = testing::requestsOf(app, directory);
        QVERIFY(std::any_of(requests.begin(), requests.end(), [](const QJsonValue& r) {
            return r.toObject().value("path").toString().contains("Beta%20Home%20%26%20Co");
        }));

        QVERIFY(app.driver.tap("SEARCH_BUTTON"));
        QVERIFY(app.driver.waitForScene(tov::scenes::searchResults));
        QTRY_COMPARE_WITH_TIMEOUT(searches(app, directory).size(), 2, testing::directoryBoundMs);

        // The results: one section per listing role, in the roles' order, each header first.
        QVERIFY(testing::followRealTime(app.clock,
                                        [&] { return our.get("SEARCH_RESULTS") != nullptr; }));
        const auto rows = our.GUI->get<platform::ListWidget>("SEARCH_RESULTS")->rows()->rows;
        QStringList headers;
        int chosen = 0;
        for (int i = 0; i < int(rows.size()); ++i) {
            const QJsonObject rep = rows[i].payload.toJsonObject();
            if (!rows[i].selectable)
                headers << rows[i].caption;
            else if (!chosen && rep.contains("phone") && rep.contains("picture"))
                chosen = i + 1;
        }
        QVERIFY(!rows.front().selectable);
        QCOMPARE(headers,
                 (QStringList{"Featured Town/Citywide Reps", "Featured Statewide Reps",
                              "Featured Regional Reps", "Featured Nationwide Reps", "Local Reps"}));

        // A rep: the profile, once its picture has come, with the picture above the window.
        const QJsonObject rep = rows[chosen - 1].payload.toJsonObject();
        QVERIFY(testing::chooseRow(app, "SEARCH_RESULTS", chosen));
        QVERIFY(app.driver.waitForScene(tov::scenes::userProfile));
        QCOMPARE(int(app.native.downloads.size()), 1);
        const QString picture = directory.siteRoot() + '/' + rep["picture"].toString();
        QCOMPARE(app.native.downloads[0].url, picture);
        const QByteArray pictureBytes = testing::siteBody(picture);
        app.native.completeDownload(0, true, pictureBytes);
        QCOMPARE(app.driver.caption("TEXT_TOP_TITLE"), rep["full_name"].toString());
        QCOMPARE(app.driver.rect("IMAGE_PROFILE"), QRectF(63, 40, 194, 194));
        QCOMPARE(app.driver.rect("WINDOW_PROFILE_INFO"), QRectF(0, 235, 320, 194));
        our.tovwidgets->deleteOfflineLabel();
        const QImage shot(app.driver.screenshot("journey-profile@1x.png", 1));
        // The picture's own colour fills the square's corners; beside it the backdrop is white.
        const QColor corner = QImage::fromData(pictureBytes).pixelColor(2, 2);
        for (const QPointF at :
             {QPointF(66, 43), QPointF(253, 43), QPointF(66, 230), QPointF(253, 230)})
            QVERIFY(testing::allNear(shot, QRectF(at, QSizeF(2, 2)), 1, corner, 12));
        QVERIFY(testing::allNear(shot, QRectF(20, 60, 40, 160), 1, Qt::white));

        // Mail, text and call: the exact links the device is handed.
        QVERIFY(app.driver.tap("BUTT_CONTACT"));
        QVERIFY(app.driver.tap("BUTT_TEXT"));
        QVERIFY(app.driver.tap("BUTT_PHONE"));
        QString digits = rep["phone"].toString();
        digits.remove(QRegularExpression("[^A-Za-z0-9]"));
        QCOMPARE(int(app.native.mails.size()), 1);
        QCOMPARE(platform::mailtoUrl(app.native.mails[0]),
                 "mailto:" + rep["email"].toString() + "?subject=Tovrana%20App%20Question");
        QCOMPARE(int(app.native.texts.size()), 1);
        QCOMPARE(platform::smsUrl(app.native.texts[0]),
                 "sms:" + digits +
                     "?body=Hi%2C%20I%20saw%20your%20listing%20in%20the%20Tovrana%20App%20");
        QCOMPARE(app.native.openedUrls, QStringList{"tel:" + digits});

        // Back to the results, built again, and back again to the Search tab.
        QVERIFY(app.driver.tap("BUT_BACK"));
        QVERIFY(app.driver.waitForScene(tov::scenes::searchResults));
        QVERIFY(testing::followRealTime(app.clock,
                                        [&] { return our.get("SEARCH_RESULTS") != nullptr; }));
        QVERIFY(app.driver.tap("BUT_BACK"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(app.driver.caption("ASEARCH2"), company);
    }

    void noLocationAnswerTimesOutAfterEightySecondsOfChecksOnTheScreen() {
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        tov::AppContext& our = app.our();
        QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        QVERIFY(app.driver.waitForScene(tov::scenes::listCompanies));
        QVERIFY(testing::chooseRow(app, "LST_COMPANY", 1));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // Entered again: the wait left on the first entry goes on.
        const qint64 entered = app.clock.nowMs();

        // Five seconds on the screen, two away, then three more until the time-out.
        app.wait(int(5000 - (app.clock.nowMs() - entered)));
        QVERIFY(testing::openTab(app, 4));
        app.wait(2000);
        QVERIFY(testing::openTab(app, 1));
        QCOMPARE(app.driver.caption("LOADING_BAR"), QString("Fetching Location"));
        app.wait(2800);
        QVERIFY(!our.get("WIN_NOAUTOLOC"));
        QVERIFY(!our.tov->autoLocationFailed());
        app.wait(300);

        const auto* dialog = our.GUI->get<platform::Dialog>("WIN_NOAUTOLOC");
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Please Choose a Location"));
        QCOMPARE(dialog->message(),
                 QString("Sorry, we couldn't automatically find your location."));
        QVERIFY(our.tov->autoLocationFailed());
        QVERIFY(!our.get("LOADING_BAR"));
        QVERIFY(!our.get("BUT_CITY"));
        QCOMPARE(app.driver.caption("BUT_STATE"), QString("Choose a State"));
        QCOMPARE(app.driver.caption("BUT_COUNTRY"), QString("United States"));

        QVERIFY(app.driver.answerDialog("WIN_NOAUTOLOC", 1));
        QVERIFY(app.driver.waitForScene(tov::scenes::listCountries));

        // From now on an incomplete location offers the country picker instead of waiting.
        QVERIFY(testing::openTab(app, 1));
        QVERIFY(!our.get("LOADING_BAR"));
        QCOMPARE(windowOrder(app), (QStringList{"ASEARCH1", "ASEARCH2", "ASEARCH3",
                                                "BUTT_CHOOSE_LOC", "SEARCH_BUTTON"}));
        QVERIFY(app.driver.tap("BUTT_CHOOSE_LOC"));
        QVERIFY(app.driver.waitForScene(tov::scenes::listCountries));
    }

    // "Clear Current Location" in the settings: the next entry waits again, automatic location
    // asks again, and the new answer shows without the time-out's dialog. The screen is left
    // at once after the first wait found the location, before its watcher took the stop.
    void aClearedLocationIsFoundAgain() {
        testing::DisplayApp app(liveSettings(phoenix), {}, 1, newUser);
        tov::AppContext& our = app.our();
        QVERIFY(testing::followRealTime(app.clock, [&] { return our.get("BUT_CITY") != nullptr; }));
        QVERIFY(our.changingValuesTimer.cancelWatchForChangingValues("location"));
        QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        our.tov->company(company);
        QVERIFY(testing::openTab(app, 4));
        our.tov->clearLocationInfo();
        QVERIFY(testing::openTab(app, 1));
        QCOMPARE(app.driver.caption("LOADING_BAR"), QString("Fetching Location"));
        QVERIFY(testing::followRealTime(app.clock, [&] { return our.get("BUT_CITY") != nullptr; }));
        QCOMPARE(app.driver.caption("BUT_CITY"), QString("Phoenix"));
        QVERIFY(!our.get("WIN_NOAUTOLOC"));
        QVERIFY(!our.get("LOADING_BAR"));
        // Read once every request has ended: a third one would be in the log.
        QVERIFY(testing::waitForRequestsToEnd(app));
        int locationRequests = 0;
        for (const auto& r : testing::requestsOf(app, directory))
            locationRequests += r.toObject().value("path").toString().contains("/location/info/");
        QCOMPARE(locationRequests, 2);
    }

    void theNotReadyDialogSaysWhatIsMissing_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("okLeadsTo");
        QTest::newRow("the first wait runs")
            << "waiting"
            << "Please wait for your location to finish loading before searching."
            << tov::scenes::search;
        QTest::newRow("a location was found and cleared")
            << "cleared"
            << "Please choose a location." << tov::scenes::listCountries;
        QTest::newRow("automatic location failed")
            << "failed"
            << "Please choose a location." << tov::scenes::listCountries;
        QTest::newRow("no company")
            << "company"
            << "Please choose a company to search for reps from." << tov::scenes::listCompanies;
    }
    void theNotReadyDialogSaysWhatIsMissing() {
        QFETCH(QString, missing);
        QFETCH(QString, text);
        QFETCH(QString, okLeadsTo);
        testing::DisplayApp app(liveSettings(missing == "cleared" ? phoenix : "system"), {}, 1,
                                newUser);
        tov::AppContext& our = app.our();
        QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
        if (missing == "company") {
            our.tov->country("us");
            our.tov->state("Arizona", "AZ");
            our.tov->city("Phoenix");
        } else {
            our.tov->company(company);
        }
        if (missing == "cleared") {
            // The wait finds the location; the settings clear it; the next wait has begun.
            QVERIFY(testing::openTab(app, 1));
            QVERIFY(
                testing::followRealTime(app.clock, [&] { return our.get("BUT_CITY") != nullptr; }));
            our.tov->clearLocationInfo();
        }
        if (missing == "failed") our.tov->autoLocationFailed(true);
        // From this entry on nothing may search: neither SEARCH nor the search in advance.
        const auto started = startedSearches(app);
        QVERIFY(testing::openTab(app, 1));
        // Without a company the welcome dialog keeps touches from SEARCH; it is closed here.
        if (missing == "company") QVERIFY(our.GUI->destroy("WIN_PLEASECHOOSECOMPANY"));

        QVERIFY(app.driver.tap("SEARCH_BUTTON"));
        QCOMPARE(dialogMessage(app, "WIN_SEARCHNOTREADY"), text);
        QVERIFY(app.driver.answerDialog("WIN_SEARCHNOTREADY", 1));
        QVERIFY(app.driver.waitForScene(okLeadsTo));
        QVERIFY(!our.get("WIN_SEARCHNOTREADY"));
        app.wait(1000);
        QVERIFY2(started->isEmpty(), qPrintable(started->join('\n')));
    }

    void theCityButtonAsksWhereTheNewCityComesFrom_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("leadsTo");
        QTest::newRow("from the state") << 1 << tov::scenes::listCities;
        QTest::newRow("from another state") << 2 << tov::scenes::listStates;
        QTest::newRow("nevermind") << 3 << tov::scenes::search;
    }
    void theCityButtonAsksWhereTheNewCityComesFrom() {
        QFETCH(int, button);
        QFETCH(QString, leadsTo);
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        chooseAll(app);
        QVERIFY(app.driver.tap("BUT_CITY"));
        const auto* dialog = app.our().GUI->get<platform::Dialog>("WIN_CITYSTATEQUESTION");
        QVERIFY(dialog);
        QCOMPARE(dialog->message(),
                 QString("Would you like to choose a new city from Arizona or from a different "
                         "state?"));
        QCOMPARE(dialog->buttonCount(), 3);
        QCOMPARE(dialog->button(1)->caption(), QString("From Arizona"));
        QCOMPARE(dialog->button(2)->caption(), QString("From another state"));
        QCOMPARE(dialog->button(3)->caption(), QString("Nevermind"));
        QVERIFY(app.driver.answerDialog("WIN_CITYSTATEQUESTION", button));
        QVERIFY(app.driver.waitForScene(leadsTo));
        QVERIFY(!app.our().get("WIN_CITYSTATEQUESTION"));
    }

    void theLocationButtonsOpenTheirPickers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("leadsTo");
        QTest::newRow("company") << "ASEARCH2" << tov::scenes::listCompanies;
        QTest::newRow("state") << "BUT_STATE" << tov::scenes::listStates;
        QTest::newRow("country") << "BUT_COUNTRY" << tov::scenes::listCountries;
    }
    void theLocationButtonsOpenTheirPickers() {
        QFETCH(QString, button);
        QFETCH(QString, leadsTo);
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        chooseAll(app);
        QVERIFY(app.driver.tap(button));
        QVERIFY(app.driver.waitForScene(leadsTo));
        QVERIFY(!app.our().get("WINDOW_SEARCH"));
    }

    void aStateWithoutCityWaitsAndThenOffersTheCity() {
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        tov::AppContext& our = app.our();
        chooseAll(app);
        our.tov->state("Ohio", "OH"); // another state clears the city
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(testing::openTab(app, 1));
        QCOMPARE(app.driver.caption("LOADING_BAR"), QString("Fetching Location"));
        app.wait(8000);
        QCOMPARE(app.driver.caption("BUT_CITY"), QString("Choose a City"));
        QCOMPARE(app.driver.caption("BUT_STATE"), QString("Ohio"));
        QCOMPARE(app.driver.caption("BUT_COUNTRY"), QString("United States"));
        QVERIFY(our.get("WIN_NOAUTOLOC"));
    }

    void aCompleteEntrySearchesOnceAfterHalfASecondAndAgainOnAChange() {
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        tov::AppContext& our = app.our();
        chooseAll(app);
        QVERIFY(!our.get("LOADING_BAR"));
        QVERIFY(!our.get("WIN_SEARCHNOTREADY"));
        QCOMPARE(windowOrder(app), (QStringList{"ASEARCH1", "ASEARCH2", "ASEARCH3", "BUT_CITY",
                                                "BUT_STATE", "BUT_COUNTRY", "SEARCH_BUTTON"}));
        // The searches the app starts are counted as it starts them, the directory's log
        // shows what reached it.
        const auto started = startedSearches(app);
        app.wait(500);
        const QString az = "search/company/" + company + "/country/us/state/AZ";
        QCOMPARE(*started, QStringList{az});
        QTRY_COMPARE_WITH_TIMEOUT(searches(app, directory), QStringList{"/tov/api/" + az},
                                  testing::directoryBoundMs);
        app.wait(2000);
        QCOMPARE(*started, QStringList{az});

        // A change of the city alone starts a search too; leaving the screen stops the watcher.
        our.tov->city("Tempe");
        app.wait(500);
        QCOMPARE(*started, (QStringList{az, az}));
        QTRY_COMPARE_WITH_TIMEOUT(searches(app, directory),
                                  (QStringList{"/tov/api/" + az, "/tov/api/" + az}),
                                  testing::directoryBoundMs);
        QVERIFY(testing::openTab(app, 4));
        our.tov->city("Mesa");
        app.wait(2000);
        QCOMPARE(started->size(), 2);
        QCOMPARE(searches(app, directory).size(), 2);
        QVERIFY(!our.changingValuesTimer.contains("search"));
    }

    // A cleared location leaves the state an empty text, which the search in advance counts as
    // present: the next entry searches with an empty state, although SEARCH would not.
    void aClearedLocationStillSearchesInAdvance() {
        testing::DisplayApp app(liveSettings(), {}, 1, newUser);
        tov::AppContext& our = app.our();
        chooseAll(app);
        const auto started = startedSearches(app);
        app.wait(500);
        const QString az = "search/company/" + company + "/country/us/state/AZ";
        QCOMPARE(*started, QStringList{az});

        QVERIFY(testing::openTab(app, 4));
        our.tov->clearLocationInfo();
        app.wait(1000); // the screen's "search" watcher has ended
        QVERIFY(testing::openTab(app, 1));
        QCOMPARE(app.driver.caption("LOADING_BAR"), QString("Fetching Location"));
        app.wait(500);
        const QString empty = "search/company/" + company + "/country/us/state/";
        QCOMPARE(*started, (QStringList{az, empty}));
        QTRY_COMPARE_WITH_TIMEOUT(searches(app, directory),
                                  (QStringList{"/tov/api/" + az, "/tov/api/" + empty}),
                                  testing::directoryBoundMs);
    }

    void theDialogsAreDrawnWhole_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<qreal>("scale");
        for (const qreal scale : {1.0, 2.0})
            for (const char* dialog :
                 {"WIN_NOAUTOLOC", "WIN_SEARCHNOTREADY", "WIN_CITYSTATEQUESTION"})
                QTest::addRow("%s@%gx", dialog, scale) << QString(dialog) << scale;
    }
    void theDialogsAreDrawnWhole() {
        QFETCH(QString, dialog);
        QFETCH(qreal, scale);
        testing::DisplayApp app(liveSettings(), {}, scale, newUser);
        tov::AppContext& our = app.our();
        chooseAll(app);
        if (dialog == "WIN_CITYSTATEQUESTION") {
            QVERIFY(app.driver.tap("BUT_CITY"));
        } else {
            our.tov->clearLocationInfo();
            QVERIFY(testing::openTab(app, 4));
            QVERIFY(testing::openTab(app, 1));
            if (dialog == "WIN_SEARCHNOTREADY")
                QVERIFY(app.driver.tap("SEARCH_BUTTON"));
            else
                app.wait(8000);
        }
        app.wait(1000);
        const auto* shown = our.GUI->get<platform::Dialog>(dialog);
        QVERIFY(shown);
        our.tovwidgets->deleteOfflineLabel();
        const QImage shot(app.driver.screenshot(
            QString("search-%1@%2x.png").arg(dialog.toLower()).arg(scale), scale));

        // The panel is white and on the screen; every button lies on it, none over another.
        const QRectF panel = shown->sceneRect();
        QVERIFY(QRectF(0, 0, 320, 480).contains(panel));
        QVERIFY(testing::pixelsNear(shot, panel, scale, Qt::white) >
                panel.width() * panel.height() * scale * scale / 3);
        for (int n = 1; n <= shown->buttonCount(); ++n) {
            QVERIFY(panel.contains(shown->buttonRect(n)));
            QVERIFY(!shown->button(n)->shownCaption().endsWith("..."));
            for (int m = 1; m < n; ++m)
                QVERIFY(!shown->buttonRect(n).intersects(shown->buttonRect(m)));
        }
    }

    void theScreenIsDrawnWhole_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qreal>("scale");
        for (const qreal scale : {1.0, 2.0})
            for (const char* state : {"welcome", "waiting", "buttons", "choose-location"})
                QTest::addRow("%s@%gx", state, scale) << QString(state) << scale;
    }
    void theScreenIsDrawnWhole() {
        QFETCH(QString, state);
        QFETCH(qreal, scale);
        testing::DisplayApp app(liveSettings(), {}, scale, newUser);
        tov::AppContext& our = app.our();
        if (state == "welcome") {
            app.wait(1000); // the welcome dialog has faded in
        } else if (state == "buttons") {
            chooseAll(app);
        } else {
            QVERIFY(app.driver.answerDialog("WIN_PLEASECHOOSECOMPANY", 1));
            our.tov->company("Quillstone Stationery");
            our.tov->autoLocationFailed(state == "choose-location");
            QVERIFY(testing::openTab(app, 1));
        }
        app.wait(100);
        our.tovwidgets->deleteOfflineLabel();
        const QString file =
            app.driver.screenshot(QString("search-%1@%2x.png").arg(state).arg(scale), scale);
        QVERIFY(!file.isEmpty());
        const QImage shot(file);

        // Every caption whole and inside the screen; SEARCH filled with green1.
        for (platform::Widget* child :
             our.GUI->get<platform::Window>("WINDOW_SEARCH")->children()) {
            QVERIFY2(!child->shownCaption().endsWith("..."), qPrintable(child->name()));
            QVERIFY2(QRectF(0, 0, 320, 480).contains(child->sceneRect()),
                     qPrintable(child->name()));
        }
        // Under the welcome dialog's veil the screen is darkened; the dialog's panel is white.
        const QRectF search = app.driver.rect("SEARCH_BUTTON");
        const QRectF dialog = app.driver.rect("WIN_PLEASECHOOSECOMPANY");
        if (state == "welcome") {
            QVERIFY(testing::pixelsNear(shot, dialog, scale, Qt::white) >
                    dialog.width() * dialog.height() * scale * scale / 2);
        } else {
            QVERIFY(dialog.isEmpty());
            QVERIFY(testing::pixelsNear(shot, search, scale, our.const_->colors.green1) >
                    search.width() * search.height() * scale * scale / 2);
        }
        if (state == "waiting") {
            const QRectF bar = app.driver.rect("LOADING_BAR");
            QVERIFY(bar.top() > app.driver.rect("ASEARCH3").bottom());
            QVERIFY(bar.bottom() < search.top());
            QCOMPARE(bar.width(), 288.0); // 90 % of the window
        }
    }
};

QTEST_MAIN(TestSearch)
#include "test_search.moc"
