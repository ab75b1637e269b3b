// Odd records from the directory, through the whole app on the display: the loopback directory
// adds them to its search answers, the results show them, the profile's buttons are pressed,
// and the recorded native calls, the directory's request log and the files written show that
// nothing leaves the app's folders or the directory's host.
#include "picture_paths.h"
#include "profile_picture.h"
#include "results_steps.h"

#include "support/pixels.h"

#include "tov/scene_names.h"

#include "platform/desktop_native.h"
#include "platform/display/dialog.h"
#include "platform/text.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

const QString company = "Beta Home & Co.";
const QString name = "Odd Rep";
const QString failure = "WIN_ALERT1";
const QString oops = "TEMP_CONFIRM";

// A rep of the state with every field in order, the given ones replaced.
QJsonObject repWith(const QJsonObject& fields, const QString& parent = company) {
    QJsonObject rep{{"full_name", name},
                    {"role", "Featured State Advertiser"},
                    {"city", "Mesa"},
                    {"uid", "4242"},
                    {"picture", "files/pictures/picture-4242.jpg"},
                    {"parent_company", parent},
                    {"email", "odd.rep@example.invalid"},
                    {"phone", "(602) 555-0147"},
                    {"url", "http://odd-rep.example.invalid/"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        rep[it.key()] = it.value();
    return rep;
}

const platform::Dialog* dialogOf(testing::DisplayApp& app, const QString& dialog) {
    return app.our().GUI->get<platform::Dialog>(dialog);
}

// Every file under a folder, as paths relative to it.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestBadReps : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    // The results for Phoenix, Arizona, of a directory that adds the rep to its answers; the
    // company is chosen in the company picker, as a user does.
    std::unique_ptr<testing::DisplayApp> resultsWith(const QJsonObject& rep,
                                                     const QString& chosen = company) {
        if (!directory.extra("search/", {{"odd-rep", rep}})) return {};
        if (!directory.extra("companies", {{chosen, QJsonObject{{"name", chosen}}}})) return {};
        auto app = std::make_unique<testing::DisplayApp>(testing::liveSettings(directory));
        tov::AppContext& our = app->our();
        testing::chooseInArizona(our, company, "Phoenix");
        if (!testing::followRealTime(app->clock,
                                     [&] { return our.tov->companyNames()->contains(chosen); }))
            return {};
        our.sceneManager->gotoScene(tov::scenes::listCompanies, {});
        if (!app->driver.waitForScene(tov::scenes::listCompanies)) return {};
        const int row = int(our.tov->companyNames()->indexOf(chosen)) + 1;
        if (!testing::chooseRow(*app, "LST_COMPANY", row)) return {};
        if (our.tov->company() != chosen || !app->driver.waitForScene(tov::scenes::search))
            return {};
        if (!testing::searchAndEnterResults(*app) || !testing::waitForResults(*app)) return {};
        return app;
    }

    // The rep's profile, its picture downloaded by the platform's own downloader from the
    // address the app asked for.
    std::unique_ptr<testing::DisplayApp> profileOf(const QJsonObject& rep,
                                                   const QString& chosen = company) {
        auto app = resultsWith(rep, chosen);
        if (!app) return {};
        const int row =
            testing::repRow(*app, [](const QJsonObject& r) { return r["full_name"] == name; });
        if (!row || !testing::chooseRow(*app, testing::resultsList, row) ||
            !app->driver.waitForScene(tov::scenes::userProfile))
            return {};
        if (!app->native.downloads.empty()) {
            bool ended = false; // written by the download's listener, which the downloader keeps
            platform::DesktopNative desktop(app->folders, {});
            const auto& d = app->native.downloads.back();
            desktop.downloadFile(d.url, d.fileName,
                                 [&, listener = d.listener](const platform::DownloadEvent& e) {
                                     ended = ended || e.phase == "ended";
                                     listener(e);
                                 });
            if (!testing::followRealTime(app->clock, [&] { return ended; })) return {};
        }
        return app;
    }

    // Nothing was written but into the documents and temporary folders, under names of
    // letters, digits, "-", "_" and "."; every address the app asked for or opened is on the
    // directory's host, or dials.
    void checkStayedHome(testing::DisplayApp& app) {
        static const QRegularExpression safe("^(documents|tmp)/[A-Za-z0-9_.-]+$");
        for (const QString& file : filesUnder(app.dir.path()))
            QVERIFY2(safe.match(file).hasMatch(), qPrintable(file));
        const QString site = directory.siteRoot() + '/';
        for (const auto& download : app.native.downloads)
            QVERIFY2(download.url.startsWith(site), qPrintable(download.url));
        for (const QString& url : app.native.openedUrls)
            QVERIFY2(url.startsWith(site) || url.startsWith("tel:"), qPrintable(url));
        for (const QJsonValue& request : directory.requests()) {
            const QString path = request["path"].toString();
            QVERIFY2(path.startsWith("/tov/api/") || path.startsWith("/files/pictures/"),
                     qPrintable(path));
        }
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
    }
    void init() { QVERIFY(testing::freshDirectory(directory)); }

    void aWebSiteThatIsNoWebLinkGetsOops_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("javascript:") << "javascript:alert(document.cookie)";
        QTest::newRow("javascript: in capitals") << "JaVaScRiPt:alert(1)";
        QTest::newRow("file:") << "file:///etc/passwd";
        QTest::newRow("data:") << "data:text/html,<script>alert(1)</script>";
        QTest::newRow("no scheme") << "www.odd-rep.example.invalid/shop";
        QTest::newRow("no scheme, a host") << "//odd-rep.example.invalid/";
        QTest::newRow("http without a host") << "http:///etc/passwd";
    }
    void aWebSiteThatIsNoWebLinkGetsOops() {
        QFETCH(QString, url);
        auto app = profileOf(repWith({{"url", url}}));
        QVERIFY(app);
        QVERIFY(app->driver.tap("BUTT_WEBSITE"));
        QVERIFY(dialogOf(*app, oops));
        QCOMPARE(dialogOf(*app, oops)->title(), QString("Oops"));
        QCOMPARE(dialogOf(*app, oops)->message(),
                 QString("Sorry, there seems to have been an error, there was no link to "
                         "navigate to."));
        QVERIFY(app->native.openedUrls.isEmpty());
        checkStayedHome(*app);
    }

    // A picture path that could lead off the site is no picture: no download, the logo.
    void aPictureOffTheSiteGetsTheLogo_data() { testing::addPicturesOffTheSite(); }
    void aPictureOffTheSiteGetsTheLogo() {
        QFETCH(QString, picture);
        auto app = profileOf(repWith({{"picture", picture}}));
        QVERIFY(app);
        QVERIFY(app->native.downloads.empty());
        QVERIFY(app->our().get("WINDOW_PROFILE_INFO"));
        QVERIFY(testing::profileShowsTheLogo(*app, "profile_odd_picture@1x.png"));
        checkStayedHome(*app);
    }

    // A path from the root is a path under the site root: the platform downloads the picture
    // from there and the profile shows it.
    void aPictureFromTheRootDownloadsFromTheSiteRoot_data() { testing::addPicturesOnTheSite(); }
    void aPictureFromTheRootDownloadsFromTheSiteRoot() {
        QFETCH(QString, picture);
        auto app = profileOf(repWith({{"picture", picture}}));
        QVERIFY(app);
        const QString url = directory.siteRoot() + testing::sitePicture;
        QCOMPARE(int(app->native.downloads.size()), 1);
        QCOMPARE(app->native.downloads[0].url, url);
        // The site was asked for that path alone; the downloads are counted above.
        QStringList pictures;
        for (const QJsonValue& request : directory.requests())
            if (request["path"].toString().contains("picture"))
                pictures << request["path"].toString();
        QCOMPARE(testing::withoutRepeats(pictures), QStringList{testing::sitePicture});
        const QImage shown(app->folders.temporaryPath(app->native.downloads[0].fileName));
        QVERIFY(!shown.isNull());
        QVERIFY(testing::profilePictureShows(*app, shown, "profile_picture_from_the_root@1x.png"));
        checkStayedHome(*app);
    }

    // A uid is a file name only in its safe form and a path segment only escaped.
    void aUidStaysAFileNameAndASegment_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("file");
        QTest::newRow("up and out") << "../../evil"
                                    << "picture-______evil.jpg";
        QTest::newRow("a slash") << "42/../../43"
                                 << "picture-42_______43.jpg";
        QTest::newRow("from the root") << "/etc/cron.d/x"
                                       << "picture-_etc_cron.d_x.jpg";
        QTest::newRow("a query") << "42?admin=1#top"
                                 << "picture-42_admin_1_top.jpg";
    }
    void aUidStaysAFileNameAndASegment() {
        QFETCH(QString, uid);
        QFETCH(QString, file);
        auto app = profileOf(repWith({{"uid", uid}}));
        QVERIFY(app);
        QCOMPARE(app->native.downloads.back().fileName, file);
        QVERIFY(QImage(app->folders.temporaryPath(file)).width() > 0); // the picture came
        QVERIFY(app->our().get("IMAGE_PROFILE"));
        QVERIFY(app->driver.tap("BUTT_PROFILE"));
        QCOMPARE(app->native.openedUrls,
                 QStringList{directory.siteRoot() + "/users/" + QUrl::toPercentEncoding(uid) +
                             "?contentonly=1&app=tov"});
        checkStayedHome(*app);
    }

    // One address or none: a second one, or a header line, is no address the app mails.
    void aMailToMoreThanOneGetsTheFailureDialog_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("a second address") << "odd.rep@example.invalid,boss@example.invalid";
        QTest::newRow("after a semicolon") << "odd.rep@example.invalid;boss@example.invalid";
        QTest::newRow("a line break and a header")
            << "odd.rep@example.invalid\r\nBcc: boss@example.invalid";
        QTest::newRow("a bare line feed") << "odd.rep@example.invalid\nboss@example.invalid";
        QTest::newRow("two @") << "odd.rep@boss@example.invalid";
    }
    void aMailToMoreThanOneGetsTheFailureDialog() {
        QFETCH(QString, email);
        auto app = profileOf(repWith({{"email", email}}));
        QVERIFY(app);
        QVERIFY(app->driver.tap("BUTT_CONTACT"));
        QVERIFY(app->native.mails.empty());
        QVERIFY(dialogOf(*app, failure));
        QCOMPARE(dialogOf(*app, failure)->message(),
                 QString("Sorry, your device is unable to send email at this time.  Please "
                         "choose another contact method."));
        QVERIFY(app->driver.answerDialog(failure, 1));
        QVERIFY(app->our().get("WINDOW_PROFILE_INFO"));
        checkStayedHome(*app);
    }

    // Letters stay among the digits, everything else goes: no line, mark or scheme of the
    // record reaches the dialler or the composer.
    void aPhoneWithLettersIsDialledAsLettersAndDigits_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("a word number") << "1-800-FLOWERS"
                                       << "1800FLOWERS";
        QTest::newRow("a line break") << "602 555 0147\r\nX: 1"
                                      << "6025550147X1";
        QTest::newRow("a scheme and a query") << "sms:+1(602)555-0147?body=hi"
                                              << "sms16025550147bodyhi";
        QTest::newRow("no digit at all") << "call me"
                                         << "callme";
    }
    void aPhoneWithLettersIsDialledAsLettersAndDigits() {
        QFETCH(QString, phone);
        QFETCH(QString, dialled);
        auto app = profileOf(repWith({{"phone", phone}}));
        QVERIFY(app);
        QVERIFY(app->driver.tap("BUTT_PHONE"));
        QCOMPARE(app->native.openedUrls, QStringList{"tel:" + dialled});
        QVERIFY(app->driver.tap("BUTT_TEXT"));
        QCOMPARE(int(app->native.texts.size()), 1);
        QCOMPARE(app->native.texts[0].number, dialled);
        QCOMPARE(platform::smsUrl(app->native.texts[0]),
                 "sms:" + dialled +
                     "?body=Hi%2C%20I%20saw%20your%20listing%20in%20the%20Tovrana"
                     "%20App%20");
        QVERIFY(!app->our().get(failure));
        checkStayedHome(*app);
    }

    // A company whose name holds path marks is one escaped segment of the search path and
    // names no file but its flattened cache entry; its reps show, and the profile's caption.
    void aCompanyWithPathMarksStaysInItsSegment_data() {
        QTest::addColumn<QString>("chosen");
        // Names that sort first, so that their rows show without scrolling.
        QTest::newRow("a slash") << "1 Odd/Co";
        QTest::newRow("a question mark") << "1 Odd Co?admin=1";
        QTest::newRow("a percent sign") << "100% Odd";
        QTest::newRow("all of them, and dots") << "../Odd/%2e%2e?x=/";
        QTest::newRow("a dot segment and a query") << "./../../search?x=%2F..";
    }
    void aCompanyWithPathMarksStaysInItsSegment() {
        QFETCH(QString, chosen);
        auto app = profileOf(repWith({}, chosen), chosen);
        QVERIFY(app);
        // The name is the one segment between "company" and "country", whatever it holds.
        QStringList segments;
        for (const QJsonValue& request : testing::requestsOf(*app, directory))
            if (request["path"].toString().startsWith("/tov/api/search/"))
                segments = request["path"].toString().split('/');
        QCOMPARE(segments.size(), 10);
        QCOMPARE(segments.mid(3, 2), (QStringList{"search", "company"}));
        QCOMPARE(QUrl::fromPercentEncoding(segments[5].toUtf8()), chosen);
        QCOMPARE(segments.mid(6), (QStringList{"country", "us", "state", "AZ"}));
        QCOMPARE(app->our().get("WINDOW_PROFILE_INFO")->caption(), chosen + " Rep");
        checkStayedHome(*app);
        // The chosen name is stored whole, as the user's choice.
        QCOMPARE(app->our().tov->company(), std::optional<QString>(chosen));
    }
};

QTEST_MAIN(TestBadReps)
#include "test_bad_reps.moc"
