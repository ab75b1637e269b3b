// The rep profile, reached by choosing a rep in the results, against the loopback directory;
// downloads are ended by hand through the recording native services.
#include "picture_paths.h"
#include "profile_picture.h"
#include "results_steps.h"

#include "support/pixels.h"
#include "support/scales.h"
#include "tov/console_capture.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/widgets.h"

#include "platform/display/dialog.h"
#include "platform/display/progress.h"
#include "platform/display/scene_manager.h"

namespace {

// These two colours mark things to be found in screenshots(): red fills the picture made by
// tallPicture(), so a red pixel shows where the picture was painted, and green1 is the expected
// colour of the button faces.
const QColor green1(76, 217, 100);
const QColor red(220, 20, 20);
const QString company = "Beta Home & Co.";
const QString backButton = "BUT_BACK";
const QString topTitle = "TEXT_TOP_TITLE";
const QString image = "IMAGE_PROFILE";
const QString window = "WINDOW_PROFILE_INFO";
const QString failure = "WIN_ALERT1";
// The order counts: entryDownloadsThePictureThenBuilds() takes indices 0 to 2 as the row at the
// top and 3 and 4 as the rows below it.
const QStringList buttons = {"BUTT_CONTACT", "BUTT_TEXT", "BUTT_PHONE", "BUTT_WEBSITE",
                             "BUTT_PROFILE"};

// Tells only whether the key is present. A phone of "" still counts as a field here, so a filter
// on a missing phone does not pick a rep whose phone is merely empty.
bool has(const QJsonObject& rep, const char* field) {
    return rep.contains(QLatin1String(field));
}
bool complete(const QJsonObject& rep) {
    return has(rep, "picture") && has(rep, "phone") && has(rep, "url");
}

// A picture of one colour, twice as high as wide.
QByteArray tallPicture() {
    // PNG keeps the colour exact, where a lossy format could shift it beyond the tolerance of 8
    // that screenshots() allows. The 1:2 shape matters too: a square picture could not reveal
    // wrong fitting.
    QImage picture(50, 100, QImage::Format_RGB32);
    picture.fill(red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Look the dialog up again after answerDialog(): the answered one is no longer found under its
// name, so an earlier pointer must not be used any more.
const platform::Dialog* dialogOf(testing::DisplayApp& app, const QString& name) {
    return app.our().GUI->get<platform::Dialog>(name);
}

// The horizontal extent, in points, of the white ink (a button's caption) within the middle
// half of a rectangle's height, from the given inset at each side.
std::pair<qreal, qreal> whiteInk(const QImage& shot, const QRectF& r, qreal inset, qreal scale) {
    // A button 40 points high gives a band 20 high, from 10 below its top. The scan then goes by
    // device pixels: at scale 2 a band from x = 10 to 60 is read as columns 20 to 119, each half a
    // point wide.
    const QRectF band = r.adjusted(inset, r.height() / 4, -inset, -r.height() / 4);
    // Without any white pixel these start values remain, and the result is an extent of huge
    // negative width, which fails the caller's comparison with the caption's width.
    int left = INT_MAX, right = -1;
    for (int x = qFloor(band.left() * scale); x < qCeil(band.right() * scale); ++x) {
        const QRectF column(x / scale, band.top(), 1 / scale, band.height());
        if (testing::pixelsNear(shot, column, scale, Qt::white, 90) == 0) continue;
        left = qMin(left, x);
        right = qMax(right, x);
    }
    // The last inked column belongs to the extent, hence the + 1: columns 20 to 79 at scale 2 give
    // 10 to 40 points.
    return {left / scale, (right + 1) / scale};
}

// Nothing of a built profile is there.
bool onlyTheBackButton(testing::DisplayApp& app) {
    // Meaningful on the profile scene only. The search screen has a title under the same name, so
    // there a missing profile cannot be told by the title.
    tov::AppContext& our = app.our();
    return our.get(backButton) && !our.get(topTitle) && !our.get(image) && !our.get(window);
}

} // namespace

// The tests share one directory process but each builds its own app. The helpers form a chain:
// onResults() or profileOf() brings up the results, choose() enters the profile, and
// deliverFromSite() ends the download so that the profile is built. QVERIFY returns without a
// value and so cannot be used in helpers that return one; they give back a null pointer or false,
// and every test checks that before it goes on.
class TestProfile : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    // An app on the results for Phoenix, Arizona.
    std::unique_ptr<testing::DisplayApp> onResults(qreal scale = 1) {
        // The app starts from the settings of the running directory, so initTestCase() must have
        // started it. The company and city are chosen before the search, since the search is what
        // uses them.
        auto app = std::make_unique<testing::DisplayApp>(testing::liveSettings(directory),
                                                         QString(), scale);
        testing::chooseInArizona(app->our(), company, "Phoenix");
        if (!testing::searchAndEnterResults(*app) || !testing::waitForResults(*app)) return {};
        return app;
    }

    // Chooses the first rep whose record passes; true once the profile is entered.
    bool choose(testing::DisplayApp& app, const std::function<bool(const QJsonObject&)>& pass) {
        // Row 0 means that no rep passes, and then nothing is tapped. The chain stops at the first
        // step that fails, so the wait for the scene runs only after a tap that worked.
        const int row = testing::repRow(app, pass);
        return row && testing::chooseRow(app, testing::resultsList, row) &&
               app.driver.waitForScene(tov::scenes::userProfile);
    }

    // Ends the last download with the picture the site serves for it.
    void deliverFromSite(testing::DisplayApp& app) {
        // Needs at least one recorded download, because back() on an empty list is undefined. When
        // a second profile has been entered, this is the second download, at index 1, and the
        // first stays as it was.
        const auto& download = app.native.downloads.back();
        app.native.completeDownload(int(app.native.downloads.size()) - 1, true,
                                    testing::siteBody(download.url));
    }

    // The profile entered for the first rep whose record passes, its download under way.
    std::unique_ptr<testing::DisplayApp>
    enteredProfile(const std::function<bool(const QJsonObject&)>& pass = complete,
                   qreal scale = 1) {
        // A filter may also pass a rep without a picture. The profile is then entered just the
        // same but no download is recorded, and deliverFromSite() must not be called.
        auto app = onResults(scale);
        if (!app || !choose(*app, pass)) return {};
        return app;
    }

    // A profile built for a rep with every field.
    std::unique_ptr<testing::DisplayApp> builtProfile() {
        // The default filter, complete(), asks for a picture, so there is a download to end. A
        // null app is passed on for the test's own check.
        auto app = enteredProfile();
        if (app) deliverFromSite(*app);
        return app;
    }

    // The results hold one rep of the given record, chosen by a tap.
    std::unique_ptr<testing::DisplayApp> profileOf(const QJsonObject& rep) {
        auto app = std::make_unique<testing::DisplayApp>(testing::liveSettings(directory));
        tov::AppContext& our = app->our();
        testing::chooseInArizona(our, company, "Phoenix");
        // The list is put in place by hand and the results are entered without a search, so the
        // rows come from this record alone. That allows records the directory does not hold, such
        // as a uid with slashes.
        our.tov->reps->list = QJsonObject{{"odd-rep", rep}};
        our.tov->noreps = false;
        if (!testing::enterResults(*app) || !testing::waitForResults(*app)) return {};
        // Any record will do, as the list holds just one.
        if (!choose(*app, [](const QJsonObject&) { return true; })) return {};
        return app;
    }

private slots:
    void initTestCase() {
        // Test mode points the standard paths at separate test locations, so a run does not touch
        // the user's own application data. It is set before any app exists that could ask for a
        // path.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
    }
    // Qt Test calls this before each test and again before each data row, so what one row leaves
    // in the directory cannot reach the next.
    void init() { QVERIFY(testing::freshDirectory(directory)); }

    // --- the two stages ---

    void entryDownloadsThePictureThenBuilds() {
        auto app = enteredProfile();
        QVERIFY(app);
        tov::AppContext& our = app->our();
        // A copy taken while the download is still open. The checks below find picfilename and
        // picurl in it, which shows that entering the profile stores them in the current record
        // before any picture has come.
        const QJsonObject rep = our.reps.current.info;
        const QString uid = rep["uid"].toString();

        // Entered: the back button alone, and the download of the rep's picture.
        QVERIFY(onlyTheBackButton(*app));
        // Until the profile is built there is no scene to go back to, and the back button then
        // leads to the search tab, as the failed download below shows. Building sets it to the
        // results.
        QVERIFY(!our.backScene);
        QCOMPARE(int(app->native.downloads.size()), 1);
        QCOMPARE(app->native.downloads[0].url,
                 directory.siteRoot() + "/" + rep["picture"].toString());
        QCOMPARE(app->native.downloads[0].fileName, "picture-" + uid + ".jpg");
        QCOMPARE(rep["picfilename"].toString(), "picture-" + uid + ".jpg");
        QCOMPARE(rep["picurl"].toString(), app->native.downloads[0].url);

        deliverFromSite(*app);
        QCOMPARE(our.backScene, std::optional<QString>(tov::scenes::searchResults));
        QCOMPARE(app->driver.caption(topTitle), our.reps.current.name);
        // The square is centred in the 320 points of width: 63 + 194 / 2 = 160. It ends at 40 +
        // 194 = 234, one point above the window, which starts at 235 and ends at 429.
        QCOMPARE(app->driver.rect(image), QRectF(63, 40, 194, 194));
        // The square shows the picture that came, not the logo that stands in for none.
        const QImage picture = QImage::fromData(testing::siteBody(app->native.downloads[0].url));
        QVERIFY(testing::profilePictureShows(*app, picture, "profile_built@1x.png"));
        QCOMPARE(app->driver.rect(window), QRectF(0, 235, 320, 194));
        QCOMPARE(our.get(window)->caption(), company + " Rep");

        // "Email", "Text" and "Call" side by side at the top of the window's content from the
        // left; each web button centred on a row of its own below.
        QRectF rects[5];
        for (int i = 0; i < 5; ++i) {
            rects[i] = app->driver.rect(buttons[i]);
            QCOMPARE(our.get(buttons[i])->window(), our.get(window));
        }
        QCOMPARE(rects[0].topLeft(), QPointF(5, 280));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(rects[i].top(), 280.0);
            QVERIFY(rects[i].left() > rects[i - 1].right());
        }
        // For the first web button the one before it is "Call", so this also puts the web rows
        // below the row at the top. The half point leaves room for a width that does not halve
        // evenly.
        for (int i = 3; i < 5; ++i) {
            QVERIFY(rects[i].top() >= rects[i - 1].bottom());
            QVERIFY(qAbs(rects[i].center().x() - 160) < 0.5);
        }
        QVERIFY(rects[4].bottom() <= 429);
        QCOMPARE(app->driver.caption("BUTT_WEBSITE"), QString("Visit My Website"));
        QCOMPARE(app->driver.caption("BUTT_PROFILE"), QString("View My Full Profile"));
    }

    void aFailedDownloadLeavesTheBackButtonToTheSearchTab() {
        auto app = enteredProfile();
        QVERIFY(app);
        app->native.completeDownload(0, false);
        // The wait gives a delayed build time to appear; checked at once, the absence of the
        // profile would prove little.
        app->wait(500);
        QVERIFY(onlyTheBackButton(*app));
        QVERIFY(!app->our().backScene);
        QVERIFY(app->driver.tap(backButton));
        QVERIFY(app->driver.waitForScene(tov::scenes::search));
        QCOMPARE(app->tabbar().bar()->selectedIndex(), 1);
    }

    void aDownloadThatIsNotAPictureGetsTheLogo() {
        auto app = enteredProfile();
        QVERIFY(app);
        // The download itself succeeds and only its bytes are no picture. That is a different case
        // from a failed download: the profile is built, with the logo in the square.
        app->native.completeDownload(
            0, true, testing::siteBody(directory.siteRoot() + "/files/pictures/broken-7.jpg"));
        QVERIFY(app->our().get(window));
        QVERIFY(testing::profileShowsTheLogo(*app, "profile_fallback@1x.png"));
    }

    // Leaving before the picture came and choosing another rep: the late end of the first
    // download builds nothing, the second rep is built once.
    void aDownloadThatEndsAfterItsEntryBuildsNothing() {
        auto app = enteredProfile();
        QVERIFY(app);
        tov::AppContext& our = app->our();
        // Kept so that the second choice can be a rep of another name; with the same name the
        // title could not tell whose profile was built.
        const QString first = our.reps.current.name;
        QVERIFY(app->driver.tap(backButton));
        QVERIFY(app->driver.waitForScene(tov::scenes::search));
        // The first late end arrives on the search screen, where the profile scene has already
        // been left.
        app->native.completeDownload(0, true, tallPicture());
        QVERIFY(!our.get(window) && !our.get(image));
        QCOMPARE(app->driver.caption(topTitle), QString("Tovrana App")); // the search screen's

        QVERIFY(testing::enterResults(*app));
        app->wait(100);
        QVERIFY(choose(*app, [&](const QJsonObject& rep) {
            return complete(rep) && rep["full_name"].toString() != first;
        }));
        const QString second = our.reps.current.name;
        // This second late end is the harder case: a profile is on screen again and waits for its
        // own picture, so checking the current scene is not enough. The end has to be matched to
        // the entry that started the download.
        app->native.completeDownload(0, true, tallPicture()); // the first, late again
        QVERIFY(onlyTheBackButton(*app));

        // Capturing starts before the valid end so that both ends of download 1 are covered. A
        // second build would create widgets under names already taken, and a console line with "in
        // use" is read as the sign of that.
        ConsoleCapture console;
        deliverFromSite(*app);
        app->native.completeDownload(1, true, tallPicture()); // ends twice: no second build
        QCOMPARE(app->driver.caption(topTitle), second);
        QVERIFY(our.get(window) && our.get(image));
        QVERIFY2(console.lines.filter("in use").isEmpty(), qPrintable(console.lines.join('\n')));
    }

    // --- the buttons ---

    void contactButtonsHandTheRepToTheDevice() {
        auto app = builtProfile();
        QVERIFY(app);
        const QJsonObject rep = app->our().reps.current.info;
        // The device gets bare digits: a phone written as "(602) 555-0123" becomes "6025550123".
        // The check for ten digits makes sure that the comparisons below are not made with an
        // empty number.
        QString digits = rep["phone"].toString();
        digits.remove(QRegularExpression("[^0-9]"));
        QCOMPARE(digits.size(), 10);

        QVERIFY(app->driver.tap("BUTT_CONTACT"));
        QCOMPARE(int(app->native.mails.size()), 1);
        QCOMPARE(app->native.mails[0].to, rep["email"].toString());
        QCOMPARE(app->native.mails[0].subject, QString("Tovrana App Question"));
        QCOMPARE(app->native.mails[0].body, QString());

        QVERIFY(app->driver.tap("BUTT_TEXT"));
        QCOMPARE(int(app->native.texts.size()), 1);
        QCOMPARE(app->native.texts[0].number, digits);
        QCOMPARE(app->native.texts[0].body, QString("Hi, I saw your listing in the Tovrana App "));

        QVERIFY(app->driver.tap("BUTT_PHONE"));
        QCOMPARE(app->native.openedUrls, QStringList{"tel:" + digits});

        QVERIFY(app->driver.tap("BUTT_WEBSITE"));
        QVERIFY(app->driver.tap("BUTT_PROFILE"));
        // The recorded list grows over the test, so the call made earlier is still its first entry
        // and the two web addresses follow in the order of the taps.
        QCOMPARE(app->native.openedUrls,
                 (QStringList{"tel:" + digits, rep["url"].toString(),
                              directory.siteRoot() + "/users/" + rep["uid"].toString() +
                                  "?contentonly=1&app=tov"}));
        QVERIFY(!app->our().get(failure) && !app->our().get("TEMP_CONFIRM"));
        // The full profile is a page of the site.
        const QString page = testing::siteBody(app->native.openedUrls.last());
        QVERIFY(page.contains("Rep " + rep["uid"].toString()));
    }

    void aDeviceThatCannotShowsTheButtonsFailure_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("Email") << "BUTT_CONTACT"
                               << "Sorry, your device is unable to send email at this time.  "
                                  "Please choose another contact method.";
        QTest::newRow("Text") << "BUTT_TEXT"
                              << "Sorry, your device is unable to send a text message at this "
                                 "time.  Please choose another contact method.";
        QTest::newRow("Call") << "BUTT_PHONE"
                              << "Sorry, your device is unable to make a phone call at this "
                                 "time.  Please choose another contact method.";
    }
    void aDeviceThatCannotShowsTheButtonsFailure() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        auto app = builtProfile();
        QVERIFY(app);
        // Switched off only after the profile is built, so the buttons cannot rely on an answer
        // obtained earlier; what counts is what the device can do at the tap.
        app->native.canMail = app->native.canText = app->native.canOpenUrls = false;
        QVERIFY(app->driver.tap(button));
        const platform::Dialog* dialog = dialogOf(*app, failure);
        QVERIFY(dialog);
        QCOMPARE(dialog->message(), message);
        QCOMPARE(dialog->title(), QString());
        QCOMPARE(dialog->buttonCount(), 1);
        QCOMPARE(dialog->button(1)->caption(), QString("Yes"));
        QCOMPARE(dialog->button(1)->icon(), 15);
        QCOMPARE(dialog->sceneRect().width(), 224.0);
        // A refused request is recorded all the same. A total of one over the three lists shows
        // that the tap was tried once and that no other way of contact was tried in its place.
        QCOMPARE(int(app->native.mails.size() + app->native.texts.size() +
                     app->native.openedUrls.size()),
                 1);
        // Answering closes only the dialog. The profile stays on screen, so another contact button
        // can be chosen.
        QVERIFY(app->driver.answerDialog(failure, 1));
        QVERIFY(!app->our().get(failure));
        QCOMPARE(app->our().sceneManager->currentScene(), QString(tov::scenes::userProfile));
        QVERIFY(app->our().get(window) && app->our().get(image));
    }

    // The directory's rep without a phone, and records whose phone has nothing to dial.
    void aRepWithoutAPhoneCannotBeTextedOrCalled_data() {
        QTest::addColumn<QVariant>("phone"); // invalid: the directory's rep without a phone
        // An invalid QVariant differs from one that holds an empty string: the first selects a rep
        // of the directory that lacks the key, the second builds a record whose phone is present
        // but empty.
        QTest::newRow("no phone") << QVariant();
        QTest::newRow("empty") << QVariant("");
        QTest::newRow("blanks and marks") << QVariant(" +() - ");
        // Such characters count as digits in Unicode, so a test like QChar::isDigit() would accept
        // them. Only 0 to 9 may go into the number, which leaves nothing to dial here.
        QTest::newRow("only digits outside ASCII")
            << QVariant(QString::fromUtf8("\xd9\xa6\xd9\xa0\xd9\xa2 \xef\xbc\x95\xef\xbc\x95"));
    }
    void aRepWithoutAPhoneCannotBeTextedOrCalled() {
        QFETCH(QVariant, phone);
        auto app = phone.isValid()
                       ? profileOf({{"full_name", "Ada Quill"},
                                    {"role", "Featured State Advertiser"},
                                    {"uid", "42"},
                                    {"picture", "files/pictures/picture-42.jpg"},
                                    {"phone", phone.toString()}})
                       : enteredProfile([](const QJsonObject& rep) { return !has(rep, "phone"); });
        QVERIFY(app);
        // This relies on the directory's rep without a phone having a picture, which the filter
        // does not ask for; without a download there would be nothing to end.
        deliverFromSite(*app);
        QVERIFY(app->driver.tap("BUTT_TEXT"));
        QVERIFY(dialogOf(*app, failure));
        QVERIFY(dialogOf(*app, failure)->message().contains("a text message"));
        QVERIFY(app->driver.answerDialog(failure, 1));
        QVERIFY(app->driver.tap("BUTT_PHONE"));
        QVERIFY(dialogOf(*app, failure));
        QVERIFY(dialogOf(*app, failure)->message().contains("a phone call"));
        QVERIFY(app->driver.answerDialog(failure, 1));
        // Unlike on a device that cannot send, no request is recorded at all: a missing number is
        // noticed before the native services are called.
        QVERIFY(app->native.texts.empty());
        QVERIFY(app->native.openedUrls.isEmpty());
    }

    void aRepWithoutAWebSiteGetsOops() {
        auto app = enteredProfile([](const QJsonObject& rep) { return !has(rep, "url"); });
        QVERIFY(app);
        deliverFromSite(*app);
        QVERIFY(app->driver.tap("BUTT_WEBSITE"));
        QVERIFY(app->our().get("TEMP_CONFIRM"));
        QCOMPARE(dialogOf(*app, "TEMP_CONFIRM")->title(), QString("Oops"));
        // Both the missing address and its dialog are handled inside the app; the device is not
        // asked to open an empty link.
        QVERIFY(app->native.openedUrls.isEmpty());
    }

    void aRepWithoutAPictureIsBuiltAtOnceWithTheLogo() {
        auto app = enteredProfile([](const QJsonObject& rep) { return !has(rep, "picture"); });
        QVERIFY(app);
        // No download has to be ended first: with no picture to wait for, both stages happen on
        // entry.
        QVERIFY(testing::profileShowsTheLogo(*app, "profile_no_picture@1x.png"));
        QVERIFY(app->native.downloads.empty());
        QVERIFY(app->our().get(window));
        QVERIFY(app->our().GUI->get<platform::FramedImage>(image)); // the logo, in its frame
        QCOMPARE(app->our().backScene, std::optional<QString>(tov::scenes::searchResults));
    }

    void aLongNameIsCutInTheTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a long name")
            << "Maximiliana Bartholomew-Featherstonehaugh of Little Snoring";
        // At this length, a cut that drops one character at a time and measures the rest again
        // would take quadratic time and not finish in any useful time. The row therefore checks
        // the cost of the cut as well as its result.
        QString megabytes;
        while (megabytes.size() < 10'000'000)
            megabytes += "Maximiliana Bartholomew-Featherstonehaugh ";
        QTest::newRow("ten megabytes") << megabytes;
    }
    void aLongNameIsCutInTheTitle() {
        QFETCH(QString, name);
        auto app = profileOf({{"full_name", name},
                              {"role", "Featured State Advertiser"},
                              {"uid", "42"},
                              {"picture", "files/pictures/picture-42.jpg"}});
        QVERIFY(app);
        deliverFromSite(*app);
        // Only the caption is shortened; the current rep keeps the full name.
        QCOMPARE(app->our().reps.current.name, name);
        const QString shown = app->driver.caption(topTitle);
        QVERIFY(shown.endsWith("..."));
        // With its three dots removed, the caption must be an unchanged beginning of the name:
        // "Maximiliana Bar..." would pass because the name starts with "Maximiliana Bar".
        QVERIFY(name.startsWith(shown.chopped(3)));
    }

    // --- records that try to lead elsewhere ---

    void aPictureOffTheSiteIsNoPicture_data() { testing::addPicturesOffTheSite(); }
    void aPictureOffTheSiteIsNoPicture() {
        QFETCH(QString, picture);
        auto app = profileOf({{"full_name", "Ada Quill"},
                              {"role", "Featured State Advertiser"},
                              {"uid", "42"},
                              {"picture", picture},
                              {"parent_company", company}});
        QVERIFY(app);
        // A refused picture is treated like a missing one: nothing is fetched, no picurl is
        // stored, and the profile is built at once, so this test ends no download.
        QVERIFY(app->native.downloads.empty());
        QVERIFY(!app->our().reps.current.info.contains("picurl"));
        QCOMPARE(app->driver.caption(topTitle), QString("Ada Quill"));
        QVERIFY(app->our().get(window));
        QVERIFY(testing::profileShowsTheLogo(*app, "profile_off_site@1x.png"));
    }

    // A path from the root names the same file under the site root as the path without its
    // "/"; the picture the site serves for it shows.
    void aPictureFromTheRootComesFromTheSiteRoot_data() { testing::addPicturesOnTheSite(); }
    void aPictureFromTheRootComesFromTheSiteRoot() {
        QFETCH(QString, picture);
        auto app = profileOf({{"full_name", "Ada Quill"},
                              {"role", "Featured State Advertiser"},
                              {"uid", "42"},
                              {"picture", picture}});
        QVERIFY(app);
        // Each spelling in the data rows has to lead to this one address, both in the download and
        // in the record.
        const QString url = directory.siteRoot() + testing::sitePicture;
        QCOMPARE(int(app->native.downloads.size()), 1);
        QCOMPARE(app->native.downloads[0].url, url);
        QCOMPARE(app->our().reps.current.info["picurl"].toString(), url);
        // The same bytes serve as the download's content and as the picture expected on screen, so
        // the two cannot differ by a second fetch.
        const QByteArray served = testing::siteBody(url);
        app->native.completeDownload(0, true, served);
        QVERIFY(app->our().get(window));
        QVERIFY(testing::profilePictureShows(*app, QImage::fromData(served),
                                             "profile_from_the_root@1x.png"));
    }

    void theUidIsAFileNameAndAnAddressOnlyEscaped_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        QTest::newRow("digits") << "42"
                                << "picture-42.jpg"
                                << "/users/42";
        // The file name gets one underscore for each character it may not hold: the six in
        // "../../" become "______". The address keeps the dots and escapes the slashes as %2F, so
        // the uid stays one segment of the path and cannot climb out of /users/.
        QTest::newRow("up and out") << "../../etc"
                                    << "picture-______etc.jpg"
                                    << "/users/..%2F..%2Fetc";
        // Unescaped, "?" would start the query and "#" the fragment, and the page's own query
        // would end up behind them. Escaped as %3F and %23 they remain part of the uid.
        QTest::newRow("query and fragment") << "7?x=1#a b"
                                            << "picture-7_x_1_a_b.jpg"
                                            << "/users/7%3Fx%3D1%23a%20b";
    }
    void theUidIsAFileNameAndAnAddressOnlyEscaped() {
        QFETCH(QString, uid);
        QFETCH(QString, file);
        QFETCH(QString, path);
        auto app = profileOf({{"full_name", "Ada Quill"},
                              {"role", "Featured State Advertiser"},
                              {"uid", uid},
                              {"picture", "files/pictures/picture-1.jpg"},
                              {"url", "javascript:alert(1)"}});
        QVERIFY(app);
        QCOMPARE(app->native.downloads.back().fileName, file);
        deliverFromSite(*app);
        QVERIFY(app->driver.tap("BUTT_PROFILE"));
        QCOMPARE(app->native.openedUrls,
                 QStringList{directory.siteRoot() + path + "?contentonly=1&app=tov"});
        // A web site that is no web link opens nothing: "Oops".
        QVERIFY(app->driver.tap("BUTT_WEBSITE"));
        // Still the one address from the full profile button, so the tap on the web site has added
        // nothing.
        QCOMPARE(app->native.openedUrls.size(), 1);
        QCOMPARE(dialogOf(*app, "TEMP_CONFIRM")->title(), QString("Oops"));
    }

    // --- back ---

    void backReturnsToTheResultsThenToTheSearchTab_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("back button") << false;
        QTest::newRow("hardware back key") << true;
    }
    void backReturnsToTheResultsThenToTheSearchTab() {
        QFETCH(bool, key);
        auto app = builtProfile();
        QVERIFY(app);
        // The hardware key is a press followed by a release, in that order. Both ways back must
        // give the same results, so the rest of the test does not ask which was used.
        const auto back = [&] {
            return key ? app->native.sendKey("back", "down") && app->native.sendKey("back", "up")
                       : app->driver.tap(backButton);
        };
        QVERIFY(back());
        // The results come with the selectors' transition, from the right.
        const platform::Group* view = app->our().sceneManager->view(tov::scenes::searchResults);
        // Read straight after going back, while the transition runs; once waitForScene() returns,
        // the view has arrived and its offset is gone.
        QVERIFY(view && view->x() > 0);
        QVERIFY(app->driver.waitForScene(tov::scenes::searchResults));
        QVERIFY(!app->our().get(window) && !app->our().get(image));
        app->wait(100);
        QVERIFY(testing::resultsOf(*app));
        // The back target moves on with each step: the results point to the search, and the search
        // points to nothing.
        QCOMPARE(app->our().backScene, std::optional<QString>(tov::scenes::search));
        QCOMPARE(app->tabbar().bar()->selectedIndex(), 1);
        QVERIFY(back());
        QVERIFY(app->driver.waitForScene(tov::scenes::search));
        QVERIFY(!app->our().backScene);
        // Matters for the hardware key above all: as long as there is a screen to return to, it
        // must not ask to leave the app.
        QCOMPARE(app->native.exitRequests, 0);
    }

    // --- pictures ---

    void screenshots_data() { testing::addScaleRows(); }
    void screenshots() {
        QFETCH(qreal, scale);
        auto app = enteredProfile(complete, scale);
        QVERIFY(app);
        // A picture of one known colour, not the one from the site, lets the checks below find its
        // edges by counting pixels.
        app->native.completeDownload(0, true, tallPicture());
        // The label is removed before the shot so that it cannot cover or colour any of the
        // measured areas.
        app->our().tovwidgets->deleteOfflineLabel();
        const QString file = app->driver.screenshot(QString("profile@%1x.png").arg(scale), scale);
        QVERIFY(!file.isEmpty());
        const QImage shot(file);

        // The tall picture fills the square exactly, and nothing around it.
        QVERIFY(testing::allNear(shot, QRectF(64, 41, 192, 192), scale, red, 8));
        for (const QRectF& beside :
             {QRectF(60, 40, 2, 194), QRectF(258, 40, 2, 194), QRectF(63, 236, 194, 2)})
            QCOMPARE(testing::pixelsNear(shot, beside, scale, red, 60), 0);
        // The buttons are green1 with their captions drawn whole: the caption as painted is
        // the button's own, and its ink is as wide as the whole caption.
        const platform::Theme& theme = app->our().GUI->theme();
        // Size and family must match those of the buttons, or the width measured below would
        // belong to a different text.
        QFont font = platform::Display::font(app->our().const_->fonts.normal.size);
        font.setFamily(theme.WidgetFont);
        for (const QString& button : buttons) {
            const QRectF r = app->driver.rect(button);
            // Pixels of the screenshot are counted, so the area in points is multiplied by the
            // scale twice. A button of 90 x 30 points at scale 2 covers 10800 pixels and needs
            // more than 3600 green ones; the caption and the edges may take the rest.
            QVERIFY2(testing::pixelsNear(shot, r, scale, green1, 30) >
                         r.width() * r.height() * scale * scale / 3,
                     qPrintable(button));
            const QString caption = app->our().get(button)->caption();
            QCOMPARE(app->driver.caption(button), caption);
            const auto [left, right] =
                whiteInk(shot, r, theme.MarginX + theme.widgetFrameSize / 4 - 2, scale);
            // The tight rectangle is the width of the ink, without the spacing around the letters,
            // and so compares with what whiteInk() finds. A clipped caption would come out
            // narrower; the 3 points allow for smoothed edges.
            const qreal whole = QFontMetricsF(font).tightBoundingRect(caption).width();
            QVERIFY2(qAbs((right - left) - whole) < 3,
                     qPrintable(QString("%1: ink %2 wide, the caption %3")
                                    .arg(button)
                                    .arg(right - left)
                                    .arg(whole)));
        }
        QCOMPARE(app->driver.caption(topTitle), app->our().reps.current.name);
    }
};

// Supplies main() and runs the private slots as tests. The moc output has to be included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestProfile)
#include "test_profile.moc"
