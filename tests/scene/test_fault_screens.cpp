// The whole app on the display under faults of the directory and the connection: the company
// picker and the results show the stored copies or the built-in tables, the profile is built
// or waits, and what was stored before stays byte for byte.
#include "results_steps.h"

#include "support/read_only_folder.h"
#include "support/skips.h"

#include "tov/scene_names.h"

#include "platform/desktop_native.h"

#include <QImageReader>
#include <QJsonDocument>

namespace {

using Files = QMap<QString, QByteArray>;

const QString company = "Beta Home & Co.";
const QString searchPath = "search/company/*/country/*/state/*";
const QString companyList = "LST_COMPANY";

// What a first run left in the documents folder.
enum class Stored { Answers, Nothing, Garbage };

Files filesOf(const QString& folder) {
    Files files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly)) files.insert(info.fileName(), file.readAll());
    }
    return files;
}

// Every file of the folder made an hour old, so that no copy counts as fresh.
void age(const QString& folder) {
    const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    for (const QString& name : filesOf(folder).keys())
        platform::Folders::touch(folder + '/' + name, hourAgo);
}

// Every stored answer and list entry overwritten with bytes that are no JSON; the choices stay.
void spoil(const QString& folder) {
    const QStringList lists = {"companies.cache",     "countries.cache",   "states.cache",
                               "state_abbrevs.cache", "state_names.cache", "cities.cache",
                               "city_names.cache",    "reps_list.cache"};
    for (const QString& name : filesOf(folder).keys()) {
        if (!name.contains("_tov_api_") && !lists.contains(name)) continue;
        QFile file(folder + '/' + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("{\"A\":[tru");
    }
}

// The captions of a list's rows.
QStringList captionsOf(testing::DisplayApp& app, const QString& list) {
    QStringList captions;
    if (const auto* widget = app.our().GUI->get<platform::ListWidget>(list))
        for (const platform::ListRow& row : widget->rows()->rows)
            captions << row.caption;
    return captions;
}

// The uids of the rep rows the results show, sorted.
QStringList shownUids(testing::DisplayApp& app) {
    QStringList uids;
    for (const platform::ListRow& row : testing::resultRows(app))
        if (row.selectable) uids << testing::repOf(row)["uid"].toString();
    uids.sort();
    return uids;
}

// The uids of the reps the results show for Phoenix from a search answer, sorted.
QStringList phoenixUids(const QJsonObject& answer) {
    QStringList uids;
    for (const QJsonValue& rep : answer) {
        const bool cityOnly =
            rep["role"] == "Basic Listing" || rep["role"] == "Featured City Advertiser";
        if (!cityOnly || rep["city"] == "Phoenix") uids << rep["uid"].toString();
    }
    uids.sort();
    return uids;
}

// Counts the ends of one request path: its error events and its answers (not the copies
// served at once).
struct Ends {
    Ends(tov::AppContext& our, const QString& path) {
        our.events.listen("urldata.error." + path, [this](const tov::UrlDataEvent&) { ++count; });
        our.events.listen("urldata.got." + path, [this](const tov::UrlDataEvent& e) {
            if (!e.cached && !e.stale) ++count;
        });
    }
    int count = 0;
};

} // namespace

class TestFaultScreens : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    // A first run as a returning user of Phoenix, Arizona, against a directory that answers or
    // not; it ends once the results have been asked for and have come or failed.
    void firstRun(DirectoryProcess& d, const QString& documents) {
        testing::DisplayApp app(testing::liveSettings(d), documents);
        testing::chooseInArizona(app.our(), company, "Phoenix");
        Ends ends(app.our(), searchPath);
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitUntil(app, [&] { return ends.count > 0; }));
        app.wait(500);
    }

    // The rows of the company picker.
    QStringList companiesShown(testing::DisplayApp& app) {
        app.our().sceneManager->gotoScene(tov::scenes::listCompanies, {});
        if (!app.driver.waitForScene(tov::scenes::listCompanies)) return {};
        const QStringList captions = captionsOf(app, companyList);
        app.our().tabbar->gotoDefault();
        app.driver.waitForScene(tov::scenes::search);
        return captions;
    }

    // Searches and enters the results; gives the uids shown once the search has ended.
    QStringList resultsShown(testing::DisplayApp& app) {
        Ends ends(app.our(), searchPath);
        if (!testing::searchAndEnterResults(app)) return {"not entered"};
        testing::waitUntil(app, [&] { return ends.count > 0; });
        app.wait(300);
        return shownUids(app);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
    }
    void init() { QVERIFY(testing::freshDirectory(directory)); }

    void screensShowTheStoredCopiesOrTheBuiltInTables_data() {
        QTest::addColumn<QString>("kind"); // empty: good answers
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("readOnly"); // the documents folder
        for (const char* kind : {"error", "500", "notjson", "null", "truncated", "cut", "drop"})
            QTest::newRow(kind) << QString(kind) << Stored::Answers << false;
        QTest::newRow("error, nothing stored") << "error" << Stored::Nothing << false;
        QTest::newRow("cut, nothing stored") << "cut" << Stored::Nothing << false;
        QTest::newRow("500, broken copies") << "500" << Stored::Garbage << false;
        QTest::newRow("drop, broken copies") << "drop" << Stored::Garbage << false;
        QTest::newRow("good answers, read-only") << QString() << Stored::Answers << true;
        QTest::newRow("error, read-only") << "error" << Stored::Answers << true;
    }
    void screensShowTheStoredCopiesOrTheBuiltInTables() {
        QFETCH(QString, kind);
        QFETCH(Stored, stored);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString documents = dir.filePath("docs");
        if (stored == Stored::Nothing) QVERIFY(directory.fault("", "error"));
        firstRun(directory, documents);
        if (stored == Stored::Garbage) spoil(documents);
        age(documents);
        const Files before = filesOf(documents);
        QJsonObject companies, reps;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QJsonObject answer = QJsonDocument::fromJson(it.value()).object();
            if (it.key().contains("_tov_api_companies")) companies = answer;
            if (it.key().contains("_tov_api_search_")) reps = answer;
        }
        QCOMPARE(companies.isEmpty() || reps.isEmpty(), stored != Stored::Answers);

        QVERIFY(directory.reset());
        if (!kind.isEmpty()) QVERIFY(directory.fault("", kind));
        std::optional<testing::ReadOnlyFolder> locked;
        if (readOnly) locked.emplace(documents);
        if (locked && locked->writable()) TOV_SKIP("the documents folder cannot be made read-only");
        testing::DisplayApp app(testing::liveSettings(directory), documents);
        Ends companyEnds(app.our(), "companies");
        Ends searchEnds(app.our(), searchPath);
        // Start-up's request for the companies and the search screen's search in advance end.
        QVERIFY(
            testing::waitUntil(app, [&] { return companyEnds.count > 0 && searchEnds.count > 0; }));
        QStringList expected =
            stored == Stored::Answers ? companies.keys() : app.our().const_->companyNames;
        QStringList shown = companiesShown(app);
        if (stored == Stored::Answers) shown.sort();
        QCOMPARE(shown, expected);

        // The reps of the answer or the stored copy, or the bar that waits without end.
        QCOMPARE(resultsShown(app), phoenixUids(reps));
        QCOMPARE(bool(app.our().get("LOADING_BAR")), stored != Stored::Answers);
        QVERIFY(!app.our().get("WIN_ALERT2"));
        const Files after = filesOf(documents);
        QVERIFY(after == before);
    }

    // The directory answers, then stops in the middle of the run: the next search shows the
    // reps of the earlier answer, and the stored files stay as they were.
    void theDirectoryStopsInTheMiddleOfARun_data() {
        QTest::addColumn<QString>("kind"); // empty: the directory is killed
        QTest::newRow("killed") << QString();
        QTest::newRow("error answers from now on") << "error";
        QTest::newRow("HTTP 500 from now on") << "500";
        QTest::newRow("no answer from now on") << "drop";
        QTest::newRow("the connection drops") << "cut";
    }
    void theDirectoryStopsInTheMiddleOfARun() {
        QFETCH(QString, kind);
        DirectoryProcess own;
        QVERIFY(own.start());
        testing::DisplayApp app(testing::liveSettings(own));
        testing::chooseInArizona(app.our(), company, "Phoenix");
        const QStringList first = resultsShown(app);
        QVERIFY(first.size() > 3);
        QVERIFY(app.driver.tap("BUT_BACK") && app.driver.waitForScene(tov::scenes::search));
        app.wait(2000); // the stored answer is no longer fresh
        const Files before = filesOf(app.folders.documents());

        if (kind.isEmpty())
            own.stop();
        else
            QVERIFY(own.fault("", kind));
        QCOMPARE(resultsShown(app), first);
        QCOMPARE(filesOf(app.folders.documents()), before);
        QVERIFY(app.driver.tap("BUT_BACK") && app.driver.waitForScene(tov::scenes::search));
        QVERIFY(testing::openTab(app, 4)); // the app goes on as before
    }

    // The picture's download, by the platform's own downloader: a connection that drops or a
    // site that has gone leaves the profile unbuilt and the earlier picture as it was; an
    // error page is no picture and gets the logo.
    void thePictureDownloadFails_data() {
        QTest::addColumn<QString>("kind"); // empty: the directory is killed
        QTest::addColumn<bool>("built");
        QTest::newRow("the connection drops") << "cut" << false;
        QTest::newRow("the site is killed") << QString() << false;
        QTest::newRow("an error page") << "500" << true;
    }
    void thePictureDownloadFails() {
        QFETCH(QString, kind);
        QFETCH(bool, built);
        DirectoryProcess own;
        QVERIFY(own.start());
        testing::DisplayApp app(testing::liveSettings(own));
        platform::DesktopNative desktop(app.folders, {});
        int ended = 0;
        const auto download = [&] {
            const auto& d = app.native.downloads.back();
            desktop.downloadFile(d.url, d.fileName,
                                 [&, listener = d.listener](const platform::DownloadEvent& e) {
                                     ended += e.phase == "ended" ? 1 : 0;
                                     listener(e);
                                 });
            return testing::waitUntil(app, [&] { return ended > 0; });
        };
        const auto enterProfile = [&] {
            const int row = testing::repRow(
                app, [](const QJsonObject& rep) { return rep.contains("picture"); });
            return row && testing::chooseRow(app, testing::resultsList, row) &&
                   app.driver.waitForScene(tov::scenes::userProfile);
        };
        testing::chooseInArizona(app.our(), company, "Phoenix");
        QVERIFY(!resultsShown(app).isEmpty());
        QVERIFY(enterProfile());
        QVERIFY(download());
        QVERIFY(app.our().get("WINDOW_PROFILE_INFO"));
        const QString picture = app.folders.temporaryPath(app.native.downloads.back().fileName);
        const Files pictures = filesOf(app.folders.temporary());
        QVERIFY(QImageReader(picture).canRead());

        QVERIFY(app.driver.tap("BUT_BACK") && app.driver.waitForScene(tov::scenes::searchResults));
        app.wait(100);
        if (kind.isEmpty())
            own.stop();
        else
            QVERIFY(own.fault("/files/pictures/", kind));
        ended = 0;
        QVERIFY(enterProfile());
        QVERIFY(download());
        QCOMPARE(bool(app.our().get("WINDOW_PROFILE_INFO")), built);
        if (built) return; // the error page stands in the file and shows as the logo
        QVERIFY(app.our().get("BUT_BACK") && !app.our().get("IMAGE_PROFILE"));
        QCOMPARE(filesOf(app.folders.temporary()), pictures);
        QVERIFY(app.driver.tap("BUT_BACK") && app.driver.waitForScene(tov::scenes::search));
    }
};

TOV_TEST_MAIN(TestFaultScreens)
#include "test_fault_screens.moc"
