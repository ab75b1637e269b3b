// The search results, entered as the search screen enters them after SEARCH, against the
// loopback directory.
#include "results_steps.h"

#include "scene/search_results.h"
#include "support/pixels.h"
#include "support/scales.h"

#include "platform/display/dialog.h"
#include "platform/display/progress.h"

#include "tov/look_and_feel.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/widgets.h"

#include <QFontMetricsF>

namespace {

// Header captions are drawn in gray. green1 is the colour of the title, the back arrow and the rep
// captions, so pixel checks have to choose areas where these do not mix.
const QColor gray(142, 142, 147);
const QColor green1(76, 217, 100);
// The fault paths further down use just the first word of a company, which avoids spelling out the
// spaces and the ampersand.
const QString company = "Beta Home & Co.";
const QString otherCompany = "Alder Crest Wellness";
const QString needHelp = "WIN_ALERT2";
const QString backButton = "BUT_BACK";
const QString topTitle = "TEXT_TOP_TITLE";
// The order is that of the sections on screen, and tests rely on the positions: 0 and 4 are the
// two sections bound to the city, 1 to 3 the wider ones.
const QStringList headers = {"Featured Town/Citywide Reps", "Featured Statewide Reps",
                             "Featured Regional Reps", "Featured Nationwide Reps", "Local Reps"};

bool shown(testing::DisplayApp& app, const QString& name) {
    // False both for a widget that does not exist and for one that is hidden.
    const platform::Widget* widget = app.our().get(name);
    return widget && widget->isVisible();
}

// The uids of the reps that belong to a role's section, as the answer holds them.
QSet<QString> expectedUids(const QJsonObject& reps, const tov::ListingRole& role,
                           const QString& city) {
    QSet<QString> uids;
    // Two roles are bound to the chosen city, and the city is compared with letter case. The
    // others take a rep from any city in the answer.
    const bool cityOnly = role.short_ == "city" || role.short_ == "basic";
    for (const QJsonValue& value : reps) {
        const QJsonObject rep = value.toObject();
        // A rep's role is matched with the role's official name, not with the caption shown.
        // "Featured City Advertiser", for instance, goes under "Featured Town/Citywide Reps".
        if (rep["role"].toString() == role.official &&
            (!cityOnly || rep["city"].toString() == city))
            uids.insert(rep["uid"].toString());
    }
    return uids;
}

// The captions of the header rows, in order.
QStringList headerCaptions(const std::vector<platform::ListRow>& rows) {
    QStringList captions;
    for (const platform::ListRow& row : rows)
        if (!row.selectable) captions << row.caption;
    return captions;
}

// The rows as "uid" for reps and "#id" for headers, in order.
QStringList rowKeys(const std::vector<platform::ListRow>& rows) {
    QStringList keys;
    // The "#" keeps a header's id from being mistaken for a uid, so both kinds can be compared in
    // one list.
    for (const platform::ListRow& row : rows)
        keys << (row.selectable ? testing::repOf(row)["uid"].toString() : "#" + row.id);
    return keys;
}

// The directory's search answers that arrived, as the cache files they left.
bool answerStoredFor(testing::DisplayApp& app, const QString& companyWord) {
    // The cached files serve as evidence that an answer arrived, even one whose reps were not
    // shown.
    for (const QString& file : QDir(app.folders.documents()).entryList(QDir::Files))
        if (file.contains("search_company") && file.contains(companyWord)) return true;
    return false;
}

// The horizontal extent, in points, of the title's ink in the title band.
std::pair<qreal, qreal> titleInk(const QImage& shot, qreal scale) {
    // Start values that the first inked column replaces. Without any ink the result runs from the
    // picture's width to 0, a negative width that fails the caller's comparison.
    int left = shot.width();
    int right = -1;
    // The band leaves out the first 40 points, where the back arrow is drawn in the same green1
    // and would be taken for part of the title.
    const QRect band = QRectF(40 * scale, 0, 240 * scale, 40 * scale).toRect();
    // Goes through the band column by column, turning each pixel back into points for pixelsNear.
    // One hit is enough for a column, so the inner loop stops there.
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (testing::pixelsNear(shot, QRectF(x / scale, y / scale, 1 / scale, 1 / scale), scale,
                                    green1, 90) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                break;
            }
    // right is the last inked column, so its far edge is one further. At scale 2, columns 100 to
    // 219 give 50 to 110, a width of 60 points.
    return {left / scale, (right + 1) / scale};
}

} // namespace

// Drives the results screen against one directory process that serves the whole class. It is
// started once, and init hands it to freshDirectory before every test function and data row,
// because single tests change its answers with fault and setRepCount. Most tests make their
// choices, search, wait for the results and then compare rows, scene and widgets;
// aRepBelongsByRoleAndForLocalSectionsByCity instead calls the section builder directly.
class TestResults : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // When this fails, QtTest skips the test functions, so none of them runs without a
        // directory.
        QVERIFY(directory.start());
    }
    void init() { QVERIFY(testing::freshDirectory(directory)); }

    // --- sections ---

    void sectionsFollowTheRolesAndTheCity_data() {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("every role in the city") << "Phoenix" << headers;
        // mid(1, 3) keeps the Statewide, Regional and Nationwide headers. The city and local
        // sections have no rep whose city is spelled "phoenix", and an empty section gets no
        // header.
        QTest::newRow("letter case counts, no city or local reps")
            << "phoenix" << headers.mid(1, 3);
        QTest::newRow("the city in capitals is another city") << "PHOENIX" << headers;
    }
    void sectionsFollowTheRolesAndTheCity() {
        QFETCH(QString, city);
        // Hides the list of the same name above: here headers holds the captions this row expects.
        QFETCH(QStringList, headers);
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        // The search takes the company and the place from these choices, so they have to be made
        // first.
        testing::chooseInArizona(our, company, city);
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));

        const platform::ListWidget* list = testing::resultsOf(app);
        QVERIFY(list);
        QCOMPARE(list->caption(), QString("Tovrana Search Results"));
        QCOMPARE(list->sceneRect(), QRectF(0, 0, 320, 428));
        // No parent list: the sections are header rows within one flat list, not nested lists.
        QVERIFY(!list->rows()->parentList);
        const std::vector<platform::ListRow> rows = list->rows()->rows;
        QCOMPARE(headerCaptions(rows), headers);

        // Each header lies directly above exactly its section's reps.
        const QJsonObject reps = *our.tov->reps->list;
        QCOMPARE(reps.size(), 12);
        // at walks through the rows once, across all roles. The roles must therefore come in the
        // order of the sections on screen.
        size_t at = 0;
        for (const tov::ListingRole& role : our.tov->reps->roles) {
            const QSet<QString> uids = expectedUids(reps, role, city);
            // A role without a header must have no reps either. The row position stays where it
            // is, as such a role takes up no rows.
            if (!headers.contains(role.display)) {
                QVERIFY(uids.isEmpty());
                continue;
            }
            const platform::ListRow& header = rows.at(at++);
            QCOMPARE(header.caption, role.display);
            QCOMPARE(header.id, role.short_);
            QCOMPARE(header.textColor, std::optional<QColor>(gray));
            QCOMPARE(header.bgColor, std::optional<QColor>(our.tovThemeColorHead));
            QVERIFY(!header.selectable);
            // Reps are drawn in random order within their section, so the uids are compared as a
            // set.
            QSet<QString> seen;
            // Ends at the next row that cannot be selected, which is the following section's
            // header, or at the end of the list.
            for (; at < rows.size() && rows[at].selectable; ++at) {
                const platform::ListRow& row = rows[at];
                const QJsonObject rep = testing::repOf(row);
                QCOMPARE(row.caption, rep["full_name"].toString());
                QCOMPARE(row.iconR, 6);
                QVERIFY(row.id.isEmpty() && !row.textColor && !row.bgColor);
                seen.insert(rep["uid"].toString());
            }
            QCOMPARE(seen, uids);
        }
        // No rows are left over after the last section.
        QCOMPARE(at, rows.size());

        // Built: no top title, no loading bar, the back button in front of the list.
        QVERIFY(!our.get(topTitle));
        QVERIFY(!our.get("LOADING_BAR"));
        QVERIFY(shown(app, backButton));
        QVERIFY(our.get(backButton)->zValue() >= list->zValue());
        QCOMPARE(our.backScene, std::optional<QString>(tov::scenes::search));
        app.wait(200);
        // The "replist" timer belongs to the wait for the reps. It has to be gone once the list is
        // built.
        QVERIFY(!our.changingValuesTimer.contains("replist"));
    }

    // The rules of a section on records a directory could send, the order left as it is.
    void aRepBelongsByRoleAndForLocalSectionsByCity_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("header"); // empty: the rep is in no section
        QTest::newRow("city advertiser here") << "Featured City Advertiser"
                                              << "Tempe" << headers[0];
        QTest::newRow("city advertiser elsewhere") << "Featured City Advertiser"
                                                   << "Mesa"
                                                   << "";
        QTest::newRow("city advertiser, other case") << "Featured City Advertiser"
                                                     << "tempe"
                                                     << "";
        QTest::newRow("state advertiser elsewhere") << "Featured State Advertiser"
                                                    << "Mesa" << headers[1];
        QTest::newRow("regional advertiser elsewhere") << "Featured Regional Advertiser"
                                                       << "Mesa" << headers[2];
        QTest::newRow("company advertiser elsewhere") << "Featured Company Advertiser"
                                                      << "Mesa" << headers[3];
        QTest::newRow("basic listing here") << "Basic Listing"
                                            << "Tempe" << headers[4];
        QTest::newRow("basic listing, other case") << "Basic Listing"
                                                   << "TEMPE"
                                                   << "";
        QTest::newRow("unknown role") << "Gold Partner"
                                      << "Tempe"
                                      << "";
        QTest::newRow("no role") << ""
                                 << "Tempe"
                                 << "";
    }
    void aRepBelongsByRoleAndForLocalSectionsByCity() {
        QFETCH(QString, role);
        QFETCH(QString, city);
        QFETCH(QString, header);
        // No search and no directory are needed: the section rules are called directly with a
        // hand-made record.
        testing::AppFixture fixture;
        QJsonObject rep{{"full_name", "Ada Quill"}, {"city", city}, {"uid", "7"}};
        // An empty role leaves the field out of the record altogether, which is the "no role" row.
        if (!role.isEmpty()) rep["role"] = role;
        // The last argument is the function that shuffles a section's keys. Doing nothing, it
        // keeps their order. "Tempe" is the chosen city in every row, so the records vary and the
        // choice does not.
        const std::vector<platform::ListRow> rows =
            scene::SearchResults::sections(fixture.our(), QJsonObject{{"ada-quill-7", rep}},
                                           QString("Tempe"), [](QStringList&) {});
        if (header.isEmpty()) {
            QVERIFY(rows.empty());
            return;
        }
        // One header and one rep: the other four sections add nothing, not even an empty header.
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].caption, header);
        QCOMPARE(rows[1].caption, QString("Ada Quill"));
        QCOMPARE(testing::repOf(rows[1]), rep);
    }

    void aHeaderTapChoosesNothing() {
        testing::DisplayApp app(testing::liveSettings(directory));
        testing::chooseInArizona(app.our(), company, "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        const QStringList before = rowKeys(testing::resultRows(app));
        // Row numbers count from 1, and the first row is a header, since a section starts with
        // one.
        QVERIFY(testing::chooseRow(app, testing::resultsList, 1));
        // Leaves time for a change of scene that the tap might have started, so the checks below
        // do not pass merely by being early.
        app.wait(500);
        QCOMPARE(app.our().sceneManager->currentScene(), QString(tov::scenes::searchResults));
        // An index of 0 means that no row is selected.
        QCOMPARE(testing::resultsOf(app)->selectedIndex(), 0);
        QVERIFY(app.our().reps.current.isEmpty());
        QCOMPARE(rowKeys(testing::resultRows(app)), before);
    }

    void choosingARepMakesItCurrentAndOpensTheProfile() {
        testing::DisplayApp app(testing::liveSettings(directory));
        testing::chooseInArizona(app.our(), company, "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        // The rows count from 0 and chooseRow from 1, so at(1) here is row 2 there. The row is
        // copied because the list is gone once the profile opens.
        const platform::ListRow row = testing::resultRows(app).at(1);
        QVERIFY(testing::chooseRow(app, testing::resultsList, 2));
        // Checked before waiting for the scene: the rep is already current when the choice
        // returns, ahead of the profile's opening.
        QCOMPARE(app.our().reps.current.name, row.caption);
        QCOMPARE(app.our().reps.current.info["uid"], testing::repOf(row)["uid"]);
        QVERIFY(app.driver.waitForScene(tov::scenes::userProfile));
        QVERIFY(!app.our().get(testing::resultsList));
    }

    // With 60 reps the chance that a fresh draw repeats the whole order is nil.
    void everyEntryDrawsTheOrderAnew() {
        // The count has to be set before the search fetches its answer.
        QVERIFY(directory.setRepCount(60));
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        testing::chooseInArizona(our, company, "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        const QStringList first = rowKeys(testing::resultRows(app));

        // Back leads to the Search tab; the next entry builds from the kept list at once.
        QVERIFY(app.driver.tap(backButton));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(app.tabbar().bar()->selectedIndex(), 1);
        QVERIFY(testing::enterResults(app));
        app.wait(100);
        const QStringList second = rowKeys(testing::resultRows(app));
        QCOMPARE(second.size(), first.size());
        // The three checks belong together: the same number of rows and the same keys, but in
        // another order. A lost or doubled row would not pass as a new order.
        QVERIFY(second != first);
        QCOMPARE(QSet<QString>(second.begin(), second.end()),
                 QSet<QString>(first.begin(), first.end()));
        // The shuffle stays within the sections; the headers keep their order.
        QCOMPARE(headerCaptions(testing::resultRows(app)), headers);

        // The order comes from the app's shared generator: the same seed, the same order.
        QVERIFY(app.driver.tap(backButton));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // Seeded directly before the entry, as the generator is shared: another draw beforehand
        // would move the sequence on and change the order.
        our.random.seed(7);
        QVERIFY(testing::enterResults(app));
        app.wait(100);
        const QStringList seeded = rowKeys(testing::resultRows(app));
        QVERIFY(app.driver.tap(backButton));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // The seed has to be set again because the entry before used up numbers from the sequence.
        our.random.seed(7);
        QVERIFY(testing::enterResults(app));
        app.wait(100);
        QCOMPARE(rowKeys(testing::resultRows(app)), seeded);
    }

    // --- no reps ---

    void anAnswerWithoutRepsAsksToNarrowTheSearch() {
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        // Sets the place by hand, as chooseInArizona leads to a place that has reps.
        our.tov->company(company);
        our.tov->country("ca");
        our.tov->state("Nunavut", "NU");
        our.tov->city("Iqaluit");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        // This flag tells an answer without reps from no answer at all. The first leads to the
        // dialog, while the second leaves the screen waiting.
        QCOMPARE(our.tov->noreps, std::optional<bool>(true));

        const auto* dialog = our.GUI->get<platform::Dialog>(needHelp);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Need Help?"));
        QCOMPARE(dialog->message(),
                 QString("Sorry, we couldn't find a rep matching your search right now.  Please "
                         "provide a bit more information and we'll locate a rep who can help "
                         "you. "));
        QCOMPARE(dialog->buttonCount(), 1);
        QCOMPARE(dialog->button(1)->caption(), QString("OK"));
        QCOMPARE(dialog->button(1)->icon(), 15);
        QCOMPARE(dialog->sceneRect().top(), 47.0);
        QCOMPARE(dialog->sceneRect().width(), 256.0);
        // The screen is not built behind the dialog: there is no list and no back button, and the
        // title is still the app's.
        QVERIFY(!our.get(testing::resultsList));
        QVERIFY(!our.get(backButton));
        QVERIFY(!our.get("LOADING_BAR"));
        QCOMPARE(app.driver.caption(topTitle), QString("Tovrana App"));

        app.wait(1000); // let the dialog and its veil fade in before the picture
        // Removes the offline label so that it does not cover part of the picture.
        our.tovwidgets->deleteOfflineLabel();
        QVERIFY(!app.driver.screenshot("results_need_help@1x.png", 1).isEmpty());

        QVERIFY(app.driver.answerDialog(needHelp, 1));
        // OK opens the locator page on the site the directory serves, then returns to the Search
        // tab.
        QCOMPARE(app.native.openedUrls,
                 QStringList{directory.siteRoot() +
                             "/content/tovrana-locator?ref=TovranaApp&contentonly=1&app=tov"});
        QVERIFY(!our.get("TEMP_CONFIRM"));
        QVERIFY(!our.get(needHelp));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QCOMPARE(app.tabbar().bar()->selectedIndex(), 1);
        QVERIFY(!our.backScene);
    }

    // --- answers that come late, or never ---

    // The first company's answer comes while the second's is awaited: it is dropped, and the
    // results show the second company's reps only.
    void aLateAnswerOfAReplacedSearchIsNotShown() {
        // The first search is answered after 300 ms and the second after 900, so the replaced
        // answer arrives while the current one is still awaited.
        QVERIFY(directory.fault("search/company/Alder", "delay", 300));
        QVERIFY(directory.fault("search/company/Beta", "delay", 900));
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        testing::chooseInArizona(our, otherCompany, "Phoenix");
        QVERIFY(app.driver.waitForScene(our.sceneManager->currentScene()));
        // Starts the first company's search without entering the results. Changing the company
        // right after it makes that search out of date.
        our.tov->reps->search();
        our.tov->company(company);
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        // The replaced search's answer has come too, whatever the order of the two.
        QVERIFY(testing::followRealTime(app.clock, [&] { return answerStoredFor(app, "Alder"); }));

        const std::vector<platform::ListRow> rows = testing::resultRows(app);
        // Without this an empty list would pass, as the loop would have nothing to check.
        QVERIFY(!rows.empty());
        for (const platform::ListRow& row : rows)
            if (row.selectable) QCOMPARE(testing::repOf(row)["parent_company"].toString(), company);
        // The kept list is checked as well as the rows, because a later entry builds its rows from
        // it.
        for (const QJsonValue& rep : *our.tov->reps->list)
            QCOMPARE(rep["parent_company"].toString(), company);
    }

    void theWaitHasNoEndAndLeavingStopsIt_data() {
        QTest::addColumn<bool>("byBack");
        QTest::addColumn<QString>("scene");
        QTest::newRow("back button") << true << tov::scenes::search;
        QTest::newRow("a tab") << false << tov::scenes::settings;
    }
    void theWaitHasNoEndAndLeavingStopsIt() {
        QFETCH(bool, byBack);
        QFETCH(QString, scene);
        // The path is just the start of a search address, so the error applies whichever company
        // is chosen.
        QVERIFY(directory.fault("search/", "500"));
        bool failed = false; // outlives the app, whose dispatcher keeps the listener
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        // Heard from the start: under load the error can come before the results show.
        our.events.listen("urldata.error.search/company/*/country/*/state/*",
                          [&](const tov::UrlDataEvent&) { failed = true; });
        testing::chooseInArizona(our, company, "Phoenix");
        // There is no wait for results here: none will come, and the waiting screen itself is
        // under test.
        QVERIFY(testing::searchAndEnterResults(app));

        // Waiting: the bar "Searching..." at 1.5, animated, with the back button and the title.
        const auto* bar = our.GUI->get<platform::ProgressBar>("LOADING_BAR");
        QVERIFY(bar);
        QCOMPARE(bar->shownCaption(), QString("Searching..."));
        QCOMPARE(bar->shownSize(), bar->size() * 1.5);
        // The bar lies in the results scene's own view rather than on the display at large, so it
        // belongs to what is left behind on leaving.
        QVERIFY(our.sceneManager->view(tov::scenes::searchResults)->isAncestorOf(bar));
        QVERIFY(shown(app, backButton));
        QCOMPARE(app.driver.caption(topTitle), QString("Tovrana App"));
        QCOMPARE(our.backScene, std::optional<QString>(tov::scenes::search));
        // The back button's green arrow is drawn above the screen's backdrop.
        our.tovwidgets->deleteOfflineLabel();
        const QImage waiting(app.driver.screenshot("results_waiting@1x.png", 1));
        // The corner is 40 points square and holds the arrow. More than 20 pixels near green1 mean
        // it is not covered by the backdrop.
        QVERIFY(testing::pixelsNear(waiting, QRectF(0, 0, 40, 40), 1, green1, 30) > 20);

        // The error answer leaves the list empty: the bar stays, however long.
        QVERIFY(testing::followRealTime(app.clock, [&] { return failed; }));
        app.wait(30000);
        // Checked before the next line reads through bar, a pointer taken before the long wait:
        // the widget has to exist still.
        QVERIFY(our.get("LOADING_BAR"));
        QVERIFY(bar->value() > 0);
        QVERIFY(!our.get(testing::resultsList) && !our.get(needHelp));

        // Both ways out must clean up alike; what differs is the scene reached and its title.
        if (byBack)
            QVERIFY(app.driver.tap(backButton) && app.driver.waitForScene(scene));
        else
            QVERIFY(testing::openTab(app, 4));
        QVERIFY(!our.get("LOADING_BAR"));
        QVERIFY(!our.get(backButton));
        // The search screen shows a title of its own; the settings none.
        QCOMPARE(app.driver.caption(topTitle), QString(byBack ? "Tovrana App" : ""));
        QVERIFY(!our.backScene);
        // Reps that come now build nothing.
        our.tov->reps->list = QJsonObject{
            {"ada-7",
             QJsonObject{{"role", "Basic Listing"}, {"city", "Phoenix"}, {"full_name", "Ada"}}}};
        // Gives a wait that was still running time to notice the list just set. It would then
        // build results over the scene now on show.
        app.wait(1000);
        QVERIFY(!our.changingValuesTimer.contains("replist"));
        QVERIFY(!our.get(testing::resultsList) && !our.get(needHelp));
        QCOMPARE(our.sceneManager->currentScene(), scene);
    }

    // --- pictures ---

    // The header rows wear the colour scheme's header colour behind their gray captions; the
    // rep rows stay white. (In the white scheme both are white.)
    void headerRowsWearTheSchemesHeaderColour_data() {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("pink") << "pink";
        QTest::newRow("purple") << "purple";
    }
    void headerRowsWearTheSchemesHeaderColour() {
        QFETCH(QString, scheme);
        testing::DisplayApp app(testing::liveSettings(directory));
        tov::AppContext& our = app.our();
        // The scheme is chosen before the results are entered, because the header rows receive
        // their background colour when they are built.
        our.look->chooseColorScheme(scheme);
        const QColor head = our.tovThemeColorHead;
        // With a white header colour the pixel checks below could not tell header rows from rep
        // rows.
        QVERIFY(head != Qt::white);
        testing::chooseInArizona(our, company, "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        our.tovwidgets->deleteOfflineLabel();
        const QImage shot(app.driver.screenshot(QString("results-%1@1x.png").arg(scheme), 1));

        const platform::ListWidget* list = testing::resultsOf(app);
        const std::vector<platform::ListRow> rows = testing::resultRows(app);
        int headersSeen = 0;
        for (int n = 1; n <= int(rows.size()); ++n) {
            // rowRect counts from 1 and the vector from 0, hence rows[n - 1] below.
            const QRectF r = list->rowRect(n);
            if (r.height() < 40) continue; // only whole rows in sight
            const int inHead = testing::pixelsNear(shot, r, 1, head);
            if (rows[n - 1].selectable) {
                QVERIFY2(inHead == 0, qPrintable(rows[n - 1].caption));
                // At scale 1 a point is a pixel, so width times height is the row's pixel count
                // and white has to fill more than half of it. The rest is left for the caption and
                // the icon.
                QVERIFY(testing::pixelsNear(shot, r, 1, Qt::white) > r.width() * r.height() / 2);
                QVERIFY(testing::pixelsNear(shot, r, 1, green1, 30) > 20);
            } else {
                ++headersSeen;
                QVERIFY2(inHead > r.width() * r.height() / 2, qPrintable(rows[n - 1].caption));
                QVERIFY(testing::pixelsNear(shot, r, 1, gray, 30) > 20);
            }
        }
        // Guards against a loop that saw too few headers to show anything, since rows out of sight
        // are skipped.
        QVERIFY(headersSeen >= 2);
    }

    void screenshots_data() { testing::addScaleRows(); }
    void screenshots() {
        QFETCH(qreal, scale);
        testing::DisplayApp app(testing::liveSettings(directory), {}, scale);
        tov::AppContext& our = app.our();
        testing::chooseInArizona(our, company, "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app));
        QVERIFY(testing::waitForResults(app));
        our.tovwidgets->deleteOfflineLabel();
        const QString file = app.driver.screenshot(QString("results@%1x.png").arg(scale), scale);
        QVERIFY(!file.isEmpty());
        const QImage shot(file);
        QCOMPARE(shot.size(), QSize(320 * scale, 480 * scale));

        // The title drawn whole: its ink is as wide as the whole text.
        QFont font = platform::Display::font(our.GUI->theme().WidgetFontSize);
        font.setFamily(our.GUI->theme().WidgetFont);
        const QString title = "Tovrana Search Results";
        // The tight rectangle measures the drawn shapes without the spacing around them, which is
        // what titleInk finds in the picture.
        const QRectF full = QFontMetricsF(font).tightBoundingRect(title);
        const auto [left, right] = titleInk(shot, scale);
        // A shortened or clipped title would be narrower than the full text. The 3 points of
        // tolerance allow for blurred glyph edges.
        QVERIFY2(
            qAbs((right - left) - full.width()) < 3,
            qPrintable(QString("ink %1 wide, the title %2").arg(right - left).arg(full.width())));
        // The middle of the ink has to lie near 160, the centre of the 320-point display.
        QVERIFY(qAbs((left + right) / 2 - 160) < 3);

        // The first header's band is the header background with its gray caption.
        const QRectF header = testing::resultsOf(app)->rowRect(1);
        QVERIFY(testing::pixelsNear(shot, header, scale, gray, 30) > 20);
        // The rectangle is in points but the count is in pixels, hence scale twice. At scale 2 a
        // row of 320 by 40 points has 640 * 80 = 51200 pixels, so more than 25600 must have the
        // header colour.
        QVERIFY(testing::pixelsNear(shot, header, scale, our.tovThemeColorHead) >
                header.width() * header.height() * scale * scale / 2);
        // A rep row carries its caption in green1.
        QVERIFY(testing::pixelsNear(shot, testing::resultsOf(app)->rowRect(2), scale, green1, 30) >
                20);
    }
};

QTEST_MAIN(TestResults)
#include "test_results.moc"
