// The whole app on the display under faults of the directory and the connection: the company
// picker and the results show the stored copies or the built-in tables, the profile is built
// or waits, and what was stored before stays byte for byte.
#include "results_steps.h"

#include "support/file_bytes.h"
#include "support/read_only_folder.h"
#include "support/skips.h"

#include "tov/scene_names.h"

#include "platform/desktop_native.h"

#include <QImageReader>
#include <QJsonDocument>

namespace {

using testing::Files;
using testing::filesOf;

const QString company = "Beta Home & Co.";
const QString searchPath = "search/company/*/country/*/state/*";
const QString companyList = "LST_COMPANY";

// What a first run left in the documents folder.
enum class Stored { Answers, Nothing, Garbage };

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

// Follows the requests of one path made from now on: how many began and how many ended (an
// error, or an answer that is no copy served at once). The dispatcher keeps its listeners as
// long as the app lives; they share the counts, so they never write to a gone object.
class Requests {
public:
    Requests(tov::AppContext& our, const QString& path) {
        our.events.listen("urldata.loading." + path,
                          [c = _counts](const tov::UrlDataEvent&) { ++c->begun; });
        our.events.listen("urldata.error." + path,
                          [c = _counts](const tov::UrlDataEvent&) { ++c->ended; });
        our.events.listen("urldata.got." + path, [c = _counts](const tov::UrlDataEvent& e) {
            if (!e.cached && !e.stale) ++c->ended;
        });
    }
    int ended() const { return _counts->ended; }
    // Whether every request begun since it was made has ended (made before the path's first
    // request, it sees every end as the end of a request it saw begin).
    bool allEnded() const { return _counts->ended == _counts->begun; }

private:
    struct Counts {
        int begun = 0;
        int ended = 0;
    };
    std::shared_ptr<Counts> _counts = std::make_shared<Counts>();
};

} // namespace

class TestFaultScreens : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    // A first run as a returning user of Phoenix, Arizona, against a directory that answers or
    // not; it ends once the results have been asked for and every request of the run, start-up's
    // lists too, has come or failed, so that what it stored is whole.
    void firstRun(DirectoryProcess& d, const QString& documents) {
        testing::DisplayApp app(testing::liveSettings(d), documents);
        Requests searches(app.our(), searchPath);
        testing::chooseInArizona(app.our(), company, "Phoenix");
        QVERIFY(searchToTheEnd(app, searches));
        app.wait(500);
        QVERIFY(testing::waitForRequestsToEnd(app));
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

    // Searches and enters the results; true once every search followed by `searches` has ended,
    // a search in advance still under way as well as this one.
    static bool searchToTheEnd(testing::DisplayApp& app, const Requests& searches) {
        return testing::searchAndEnterResults(app) &&
               testing::followRealTime(app.clock, [&] { return searches.allEnded(); });
    }

    // Searches; gives the uids shown once every search has ended and the results have had their
    // ticks to build on what the last one left.
    QStringList resultsShown(testing::DisplayApp& app, const Requests& searches) {
        if (!searchToTheEnd(app, searches)) return {"not ended"};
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
        Requests companyRequests(app.our(), "companies"); // start-up's was sent already
        Requests searches(app.our(), searchPath);
        // Start-up's request for the companies and the search screen's search in advance end.
        QVERIFY(testing::followRealTime(
            app.clock, [&] { return companyRequests.ended() > 0 && searches.ended() > 0; }));
        QStringList expected =
            stored == Stored::Answers ? companies.keys() : app.our().const_->companyNames;
        QStringList shown = companiesShown(app);
        if (stored == Stored::Answers) shown.sort();
        QCOMPARE(shown, expected);

        // The reps of the answer or the stored copy, or the bar that waits without end.
        QCOMPARE(resultsShown(app, searches), phoenixUids(reps));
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
        Requests searches(app.our(), searchPath);
        testing::chooseInArizona(app.our(), company, "Phoenix");
        const QStringList first = resultsShown(app, searches);
        QVERIFY(first.size() > 3);
        QVERIFY(app.driver.tap("BUT_BACK") && app.driver.waitForScene(tov::scenes::search));
        app.wait(2000); // the stored answer is no longer fresh
        // Start-up's lists have come too: no answer of theirs is stored after this.
        QVERIFY(testing::waitForRequestsToEnd(app));
        const Files before = filesOf(app.folders.documents());

        if (kind.isEmpty())
            own.stop();
        else
            QVERIFY(own.fault("", kind));
        QCOMPARE(resultsShown(app, searches), first);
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
        Requests searches(app.our(), searchPath);
        int ended = 0; // written by the downloads' listeners, which the downloader keeps
        platform::DesktopNative desktop(app.folders, {});
        const auto download = [&] {
            const auto& d = app.native.downloads.back();
            desktop.downloadFile(d.url, d.fileName,
                                 [&, listener = d.listener](const platform::DownloadEvent& e) {
                                     ended += e.phase == "ended" ? 1 : 0;
                                     listener(e);
                                 });
            return testing::followRealTime(app.clock, [&] { return ended > 0; });
        };
        const auto enterProfile = [&] {
            const int row = testing::repRow(
                app, [](const QJsonObject& rep) { return rep.contains("picture"); });
            return row && testing::chooseRow(app, testing::resultsList, row) &&
                   app.driver.waitForScene(tov::scenes::userProfile);
        };
        testing::chooseInArizona(app.our(), company, "Phoenix");
        QVERIFY(!resultsShown(app, searches).isEmpty());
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
