// The company, country, state and city pickers, entered as the search screen enters them.
#include "directory_steps.h"
#include "screen_steps.h"

#include "scene/list/cities.h"
#include "support/pixels.h"

#include "tov/app_context.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/widgets.h"

#include "platform/display/progress.h"

#include <QtTest>

namespace {

// The app's own back button, a widget found by name. The back button that a list draws inside
// itself is a different one: it is no widget and is tapped by its rectangle.
const QString backButton = "BUT_BACK";
const QString loadingBar = "LOADING_BAR";
// The city picker's watcher looks for the cities every 50 ms.
constexpr int citiesTickMs = 50;

// Enters a picker with the default transition; true once it is shown.
bool enter(testing::DisplayApp& app, const QString& scene) {
    // Waits out the scene now being entered, whichever it is, so that the picker is asked for from
    // a settled screen. A test that enters two pickers in a row passes through this wait again
    // before the second.
    if (!app.driver.waitForScene(app.our().sceneManager->currentScene())) return false;
    app.our().sceneManager->gotoScene(scene, {"slideUp", 1});
    return app.driver.waitForScene(scene);
}

// Null when no list of that name stands, so callers check before they read. The pointer is const
// because tests only look at the list through it; choices go through testing::chooseRow.
const platform::ListWidget* listOf(testing::DisplayApp& app, const QString& name) {
    return app.our().GUI->get<platform::ListWidget>(name);
}

// Keeps the rows' order, so a comparison of the result checks the order too. It takes plain rows,
// not a widget, and so also serves the lists that scene::Cities::groups builds without a screen.
QStringList captions(const std::vector<platform::ListRow>& rows) {
    QStringList result;
    for (const platform::ListRow& row : rows)
        result << row.caption;
    return result;
}

// A missing list gives the one caption "no list" instead of nothing, so that a test expecting an
// empty list fails when the list was never built.
QStringList shownCaptions(testing::DisplayApp& app, const QString& name) {
    const platform::ListWidget* shown = listOf(app, name);
    return shown ? captions(shown->rows()->rows) : QStringList{"no list"};
}

// The no-data alerts of the pickers (start-up may show alerts of its own).
std::vector<testing::RecordingNative::Alert> noDataAlerts(testing::DisplayApp& app) {
    // Recognised by the end of the text, so "State data not found." matches whatever stands before
    // " data". The alerts are copied with their callbacks, and the copies stay usable when the app
    // records more.
    std::vector<testing::RecordingNative::Alert> found;
    for (const auto& alert : app.native.alerts)
        if (alert.text.endsWith(" data not found.")) found.push_back(alert);
    return found;
}

// False for a button that was removed as well as for one that is hidden; tests that care about the
// difference ask for the widget itself.
bool backButtonShown(testing::DisplayApp& app) {
    const platform::Widget* button = app.our().get(backButton);
    return button && button->isVisible();
}

// Works on a copy, so the caller can compare the result with its untouched list. The comparison
// goes by character value without case, not by the rules of a language: "Ö" would come after "z".
QStringList sortedWithoutCase(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Right after a choice: the scene is being entered from the right, the selectors' "slideLeft".
bool slidesInFromTheRight(testing::DisplayApp& app, const QString& scene) {
    // Has to be asked right after the choice, before waitForScene: the new scene is already the
    // current one, but its view still stands to the right (x above 0). A scene that has settled no
    // longer passes, and y being 0 tells this from a "slideUp".
    const platform::Group* view = app.our().sceneManager->view(scene);
    return app.our().sceneManager->currentScene() == scene && view && view->x() > 0 &&
           view->y() == 0;
}

// The city requests the directory received from the app, as escaped paths.
QStringList cityRequests(testing::DisplayApp& app, DirectoryProcess& directory) {
    // Covers what the log holds since the directory's last reset. Repeated requests stay in the
    // result, so a path asked for twice is seen as two entries.
    QStringList paths;
    for (const auto& request : testing::requestsOf(app, directory)) {
        const QString path = request.toObject().value("path").toString();
        if (path.contains("/city/")) paths << path;
    }
    return paths;
}

// Lets the manual clock follow real time until the city list is built; false if it never is.
bool waitForCityList(testing::DisplayApp& app) {
    // The directory is a process that answers in real time while the app's timers run on the
    // manual clock, so neither waiting for real nor moving the clock alone would bring the list.
    return testing::followRealTime(app.clock, [&] { return app.our().get("LST_CITY") != nullptr; });
}

} // namespace

// Each test starts an app of its own, while one directory process serves the whole run and is
// reset before every test. Tests that need a state's cities start the app with liveSettings(); the
// rest use the default test settings. Screens are entered with enter(), rows chosen with
// testing::chooseRow, and the outcome is read from the app's stored choices, its widgets and the
// directory's log.
class TestPickers : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

    tov::AppSettings liveSettings() { return testing::liveSettings(directory); }

    // A started app with "us" and Arizona chosen.
    void chooseArizona(tov::AppContext& our) {
        // The country comes first because changing it clears state and city. The abbreviation
        // matters as much as the name: it is what stands in the path of the city request,
        // ".../country/us/state/AZ/city/list".
        our.tov->country("us");
        our.tov->state("Arizona", "AZ");
    }

private slots:
    // Test mode points Qt's standard folders at a separate place, away from the user's real files.
    // When the directory does not start, Qt Test runs none of the tests.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
    }
    // Qt Test calls this before every test and again before every data row, so no row finds the
    // requests of an earlier one in the log.
    void init() { QVERIFY(directory.reset()); }

    // --- company, country and state pickers ---

    void theCompanyPickerListsEveryCompanyByName() {
        testing::DisplayApp app;
        QVERIFY(enter(app, tov::scenes::listCompanies));
        const platform::ListWidget* shown = listOf(app, "LST_COMPANY");
        QVERIFY(shown);
        QCOMPARE(shown->caption(), QString("Please Choose a Company"));
        QCOMPARE(shown->sceneRect(), QRectF(0, 0, 320, 480));
        const std::vector<platform::ListRow>& rows = shown->rows()->rows;
        // The number is written out because the comparison with companyNames() below would still
        // pass if the picker and the names had lost the same company.
        QCOMPARE(int(rows.size()), 189);
        const QStringList names = *app.our().tov->companyNames();
        QCOMPARE(captions(rows), names);
        QCOMPARE(names, sortedWithoutCase(names));
        for (const platform::ListRow& row : rows) {
            // Company rows are plain, unlike the rows of countries, states and city letters, which
            // have an iconR of 6.
            QCOMPARE(row.iconR, 0);
            QVERIFY(!row.textColor && !row.bgColor);
            QVERIFY(row.id.isEmpty());
        }
        QVERIFY(noDataAlerts(app).empty());
    }

    // The titles are drawn whole at scale 1 and 2: the text as painted, and its ink, which is
    // as wide as the whole title's (a cut one is narrower by what the ellipsis replaced).
    void titlesAreDrawnWhole_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("scene"); // empty: a list as the results show it
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("title");
        for (const qreal scale : {1.0, 2.0}) {
            // Becomes part of the row's name, as in "companies at scale 2", since each row of the
            // data table needs a name of its own.
            const QByteArray at = " at scale " + QByteArray::number(scale);
            QTest::newRow("companies" + at) << scale << tov::scenes::listCompanies << "LST_COMPANY"
                                            << "Please Choose a Company";
            QTest::newRow("countries" + at) << scale << tov::scenes::listCountries << "LST_COUNTRY"
                                            << "Please Choose Your Country";
            QTest::newRow("states" + at) << scale << tov::scenes::listStates << "LST_STATE"
                                         << "Please Choose Your State";
            QTest::newRow("results" + at) << scale << ""
                                          << "LST_RESULTS"
                                          << "Tovrana Search Results";
        }
    }
    void titlesAreDrawnWhole() {
        QFETCH(qreal, scale);
        QFETCH(QString, scene);
        QFETCH(QString, list);
        QFETCH(QString, title);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        // The results list is built straight on the GUI, so its title can be measured without a
        // search. One row is enough, as nothing but the title is looked at.
        if (scene.isEmpty())
            app.our().GUI->newList({.name = list,
                                    .caption = title,
                                    .rows = {{.caption = "Ann Example"}},
                                    .textColor = app.our().defaultTextColor});
        else
            QVERIFY(enter(app, scene));
        QVERIFY(listOf(app, list));
        QCOMPARE(app.driver.caption(list), title);

        // The ink right of the app's back button, in the title band.
        const QImage shot = app.display.render(scale);
        // The band is in pixels of the picture, while pixelsNear takes scene units. At scale 2 it
        // starts at pixel 56 and is 584 wide and 80 high; pixel 56 is then asked for as a square
        // of 0.5 at scene x 28. 28 + 292 is 320, the full width of the screen.
        const QRect band = QRectF(28 * scale, 0, 292 * scale, 40 * scale).toRect();
        // Start values that any inked pixel replaces. With no ink at all, a picture 320 wide gives
        // -1 - 320 + 1 = -320 as the inked width, which is far from any title's width and fails
        // the check below.
        int left = shot.width(), right = -1;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (testing::pixelsNear(shot, QRectF(QPointF(x, y) / scale, QSizeF(1, 1) / scale),
                                        scale, app.our().defaultTextColor, 60) > 0) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        // The font is the one the theme gives to widgets, so the expected width follows a change
        // of theme.
        QFont font = platform::Display::font(app.our().GUI->theme().WidgetFontSize);
        font.setFamily(app.our().GUI->theme().WidgetFont);
        // The tight rectangle is the width of the drawn strokes, which is what the pixels show;
        // the advance width would include the empty space beside the first and last letter.
        const qreal whole = QFontMetricsF(font).tightBoundingRect(title).width();
        // Both ends are inked pixels, hence the + 1; dividing by the scale brings the width back
        // to scene units. Ink from pixel 100 to 499 at scale 2 is 400 pixels, or 200 units.
        const qreal inked = (right - left + 1) / scale;
        // The 5 units leave room for soft edges of the letters, which may miss the colour
        // tolerance.
        QVERIFY2(qAbs(inked - whole) < 5,
                 qPrintable(QString("ink %1 of %2").arg(inked).arg(whole)));
    }

    void theCountryAndStatePickersShowTheBuiltInLists_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("states");
        QTest::newRow("us") << "us" << 51;
        QTest::newRow("ca") << "ca" << 13;
    }
    void theCountryAndStatePickersShowTheBuiltInLists() {
        QFETCH(QString, country);
        QFETCH(int, states);
        testing::DisplayApp app;
        // Set before either picker is entered: the state picker lists the states of the chosen
        // country. The country picker shows the same two rows whichever is chosen.
        app.our().tov->country(country);

        QVERIFY(enter(app, tov::scenes::listCountries));
        const platform::ListWidget* countries = listOf(app, "LST_COUNTRY");
        QVERIFY(countries);
        QCOMPARE(countries->caption(), QString("Please Choose Your Country"));
        // The map's own order.
        QCOMPARE(captions(countries->rows()->rows), (QStringList{"Canada", "United States"}));
        // The payload is the country's code, the form in which tov->country() takes and returns
        // it; the caption is the name for display.
        QCOMPARE(countries->rows()->rows[0].payload.toString(), QString("ca"));
        QCOMPARE(countries->rows()->rows[1].payload.toString(), QString("us"));
        for (const platform::ListRow& row : countries->rows()->rows)
            QCOMPARE(row.iconR, 6);

        QVERIFY(enter(app, tov::scenes::listStates));
        const platform::ListWidget* shown = listOf(app, "LST_STATE");
        QVERIFY(shown);
        QCOMPARE(shown->caption(), QString("Please Choose Your State"));
        const QStringList names = captions(shown->rows()->rows);
        QCOMPARE(names.size(), states);
        QCOMPARE(names, sortedWithoutCase(names));
        QCOMPARE(names, *app.our().tov->stateNames());
        for (const platform::ListRow& row : shown->rows()->rows)
            QCOMPARE(row.iconR, 6);
        QVERIFY(noDataAlerts(app).empty());
    }

    void choosingACompanyStoresItAndShowsTheSearchTab() {
        testing::DisplayApp app;
        QVERIFY(enter(app, tov::scenes::listCompanies));
        // Read before the choice, because the list goes away with the picker. Index 2 here and row
        // 3 in the next step are the same row: chooseRow counts from 1.
        const QString third = shownCaptions(app, "LST_COMPANY").at(2);
        QVERIFY(testing::chooseRow(app, "LST_COMPANY", 3));
        QCOMPARE(app.our().tov->company(), std::optional<QString>(third));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QVERIFY(!app.our().get("LST_COMPANY"));
    }

    void choosingACountryLeadsToItsStates_data() {
        // Rows as chooseRow counts them: 1 is Canada, 2 is United States. The test starts with
        // "us", Arizona and Phoenix, so row 2 chooses what is already chosen and row 1 makes a
        // real change.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("keepsState");
        QTest::newRow("the current country keeps state and city") << 2 << "us" << true;
        QTest::newRow("another country clears them") << 1 << "ca" << false;
    }
    void choosingACountryLeadsToItsStates() {
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(bool, keepsState);
        testing::DisplayApp app;
        tov::AppContext& our = app.our();
        chooseArizona(our);
        our.tov->city("Phoenix");

        QVERIFY(enter(app, tov::scenes::listCountries));
        QVERIFY(testing::chooseRow(app, "LST_COUNTRY", row));
        // Comes before any wait, while the slide is still under way.
        QVERIFY(slidesInFromTheRight(app, tov::scenes::listStates));
        QCOMPARE(our.tov->country(), code);
        // Cleared means an optional that holds an empty string, not one without a value;
        // std::nullopt would not compare equal.
        QCOMPARE(our.tov->state(), std::optional<QString>(keepsState ? "Arizona" : ""));
        QCOMPARE(our.tov->city(), std::optional<QString>(keepsState ? "Phoenix" : ""));
        QVERIFY(app.driver.waitForScene(tov::scenes::listStates));
        // Shows that the state picker was built from the new choice: 51 rows for "us", 13 for
        // "ca".
        QCOMPARE(shownCaptions(app, "LST_STATE").size(), keepsState ? 51 : 13);
    }

    void choosingAStateStoresItsAbbreviationAndLeadsToTheCities() {
        testing::DisplayApp app;
        tov::AppContext& our = app.our();
        chooseArizona(our);
        our.tov->city("Phoenix");
        QVERIFY(enter(app, tov::scenes::listStates));
        // From an index counted from 0 to a row counted from 1. Were Alaska missing, indexOf would
        // give -1 and the row would be 0, which is no row.
        const int row = shownCaptions(app, "LST_STATE").indexOf("Alaska") + 1;
        QVERIFY(testing::chooseRow(app, "LST_STATE", row));
        QVERIFY(slidesInFromTheRight(app, tov::scenes::listCities));
        // One choice changes three values together: name and abbreviation are those of the new
        // state, and Phoenix is cleared because it belonged to the old one.
        QCOMPARE(our.tov->state(), std::optional<QString>("Alaska"));
        QCOMPARE(our.tov->stateAbbrev(), std::optional<QString>("AK"));
        QCOMPARE(our.tov->city(), std::optional<QString>(""));
        QVERIFY(app.driver.waitForScene(tov::scenes::listCities));
    }

    void aNextSceneParameterReplacesTheDefault_data() {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("list");
        QTest::newRow("country") << tov::scenes::listCountries << "LST_COUNTRY";
        QTest::newRow("state") << tov::scenes::listStates << "LST_STATE";
    }
    void aNextSceneParameterReplacesTheDefault() {
        QFETCH(QString, picker);
        QFETCH(QString, list);
        testing::DisplayApp app;
        QVERIFY(app.driver.waitForScene(app.our().sceneManager->currentScene()));
        // The parameter goes in with the transition, which enter() has no place for. Settings is
        // the default target of neither picker (states follow countries, cities follow states), so
        // arriving there shows that the parameter was used.
        app.our().sceneManager->gotoScene(picker,
                                          {"slideUp", 1, {{"nextScene", tov::scenes::settings}}});
        QVERIFY(app.driver.waitForScene(picker));
        QVERIFY(testing::chooseRow(app, list, 1));
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
    }

    void theBackButtonLeadsToTheSearchTab_data() {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<bool>("companyChosen");
        QTest::addColumn<bool>("shown");
        // The company picker is the one picker here whose back button depends on an earlier
        // choice: on first use a company has to be chosen before the user can go on.
        QTest::newRow("company, first use") << tov::scenes::listCompanies << false << false;
        QTest::newRow("company, once chosen") << tov::scenes::listCompanies << true << true;
        QTest::newRow("country") << tov::scenes::listCountries << false << true;
        QTest::newRow("state") << tov::scenes::listStates << false << true;
    }
    void theBackButtonLeadsToTheSearchTab() {
        QFETCH(QString, picker);
        QFETCH(bool, companyChosen);
        QFETCH(bool, shown);
        // Without a company the search screen's welcome dialog stands over the picker.
        using User = testing::DisplayApp::User;
        testing::DisplayApp app(testing::testSettings(), {}, 1,
                                shown ? User::Returning : User::New);
        // Done before the picker is entered, so that it finds the company on entry. The country
        // and state rows get their back button without this step.
        if (companyChosen) app.our().tov->company("Acme Candles");
        QVERIFY(enter(app, picker));
        QCOMPARE(backButtonShown(app), shown);
        // The first-use row ends here, as it has no button to tap.
        if (!shown) return;
        QVERIFY(app.driver.tap(backButton));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
    }

    void leavingAPickerRemovesItsListAndBackButton_data() {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("list");
        QTest::newRow("company") << tov::scenes::listCompanies << "LST_COMPANY";
        QTest::newRow("country") << tov::scenes::listCountries << "LST_COUNTRY";
        QTest::newRow("state") << tov::scenes::listStates << "LST_STATE";
    }
    void leavingAPickerRemovesItsListAndBackButton() {
        QFETCH(QString, picker);
        QFETCH(QString, list);
        testing::DisplayApp app;
        // Sets up what the picker has to deal with: a chosen company, so that the company picker
        // has a back button to remove, and a top title that entering has to take off the screen.
        app.our().tov->company("Acme Candles");
        app.our().tovwidgets->showTopTitle();
        QVERIFY(enter(app, picker));
        QVERIFY(app.our().get(list));
        // Either way of taking the title away will do, removed or hidden.
        QVERIFY(!app.our().get("TEXT_TOP_TITLE") || !app.our().get("TEXT_TOP_TITLE")->isVisible());
        // Leaves by the tab bar and not by the back button, so the clean-up is shown to belong to
        // leaving the scene, whatever caused it.
        QVERIFY(testing::openTab(app, 4));
        QVERIFY(!app.our().get(list));
        QVERIFY(!backButtonShown(app));
    }

    void aCountryWithoutStatesAlertsAndOkShowsTheSearchTab() {
        testing::DisplayApp app;
        // A code without states in the app's lists. The picker then still builds its list, with no
        // rows, and raises one alert.
        app.our().tov->country("mx");
        QVERIFY(enter(app, tov::scenes::listStates));
        const auto alerts = noDataAlerts(app);
        QCOMPARE(int(alerts.size()), 1);
        QCOMPARE(alerts[0].title, QString("Alert"));
        QCOMPARE(alerts[0].text, QString("State data not found."));
        QCOMPARE(alerts[0].buttons, QStringList{"OK"});
        QVERIFY(listOf(app, "LST_STATE"));
        QVERIFY(shownCaptions(app, "LST_STATE").isEmpty());
        QVERIFY(alerts[0].onComplete);
        // The alert was recorded and not shown, so the test plays the user's press of OK by
        // calling the callback itself. Going to the search tab hangs on this call.
        alerts[0].onComplete({"clicked", 1});
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
    }

    // --- city picker ---

    void citiesAreGroupedByTheirFoldedFirstLetter_data() {
        // The names go in as given and keep that order within their group. "#" stands last, and is
        // there only when some name needs it: the first row has none.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("groups"); // each group's cities joined by "|"
        QTest::newRow("no B row") << QStringList{"Avondale", "Casa Grande", "Chandler"}
                                  << QStringList{"A", "C"}
                                  << QStringList{"Avondale", "Casa Grande|Chandler"};
        QTest::newRow("one letter")
            << QStringList{"Scottsdale", "Sedona", "Surprise"} << QStringList{"S"}
            << QStringList{"Scottsdale|Sedona|Surprise"};
        QTest::newRow("lower case and accents fold, the rest goes last")
            << QStringList{"29 Palms Junction", "eagar", "Élan Springs", "Eloy", "Ösby"}
            << QStringList{"E", "O", "#"}
            << QStringList{"eagar|Élan Springs|Eloy", "Ösby", "29 Palms Junction"};
        // These initials have no single letter from A to Z to fold to: "ß" becomes "SS" and "Ĳ"
        // becomes "IJ", "Æ" and "Ł" do not split into a letter and an accent, and "Ω" is Greek.
        // The names around "Ohio City" end up in one "#" group, in the order given.
        QTest::newRow("initials that fold to no one letter go last")
            << QStringList{"ßlingen", "Ærøskøbing", "Ĳsselstein", "Ohio City", "Łódź", "Ω Town"}
            << QStringList{"O", "#"}
            << QStringList{"Ohio City", "ßlingen|Ærøskøbing|Ĳsselstein|Łódź|Ω Town"};
        // Without names there are no letters at all, not even "#".
        QTest::newRow("no names") << QStringList{} << QStringList{} << QStringList{};
    }
    void citiesAreGroupedByTheirFoldedFirstLetter() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, letters);
        QFETCH(QStringList, groups);
        // A static function that needs no app and no directory, so the grouping is checked on its
        // own.
        const scene::Cities::Groups shown = scene::Cities::groups(names);
        QCOMPARE(captions(shown.letters->rows), letters);
        QStringList cities;
        // Letters and city lists run in parallel: the list at index 1 holds the cities of the
        // letter at index 1.
        for (const auto& list : shown.cities) {
            // Compares pointers, not contents: every city list has to lead back to the very letter
            // list that is shown, as the list's own back button follows it.
            QCOMPARE(list->parentList, std::shared_ptr<const platform::RowList>(shown.letters));
            cities << captions(list->rows).join("|");
        }
        QCOMPARE(cities, groups);
        for (const platform::ListRow& row : shown.letters->rows)
            QCOMPARE(row.iconR, 6);
    }

    void theCityPickerWaitsForTheStatesCitiesThenOffersLetters() {
        testing::DisplayApp app(liveSettings());
        chooseArizona(app.our());
        // Start-up asked for the stored state's cities. Once its requests have ended and its
        // stored answer is no longer fresh (it would serve the picker at once), those cities
        // are forgotten, as a new choice of state forgets them, and the log is read from here:
        // only the picker's own city requests reach it.
        QVERIFY(testing::waitForRequestsToEnd(app));
        app.wait(2000);
        // Comes after the wait for start-up's requests, since a late answer would fill the cities
        // in again.
        app.our().tov->clearCityInfo();
        QVERIFY(directory.reset());
        QVERIFY(enter(app, tov::scenes::listCities));
        // Waiting: the loading bar alone.
        QCOMPARE(app.driver.caption(loadingBar), QString("Loading Cities"));
        // The list and the back button appear together once the cities are there; until then
        // neither may stand.
        QVERIFY(!app.our().get("LST_CITY"));
        QVERIFY(!backButtonShown(app));

        // One request while it waits, however many ticks the wait takes; read once every
        // request the app sent has ended, so that a second one would be in the log.
        QVERIFY(waitForCityList(app));
        QVERIFY(testing::waitForRequestsToEnd(app));
        QCOMPARE(cityRequests(app, directory),
                 QStringList{"/tov/api/location/country/us/state/AZ/city/list"});
        QVERIFY(!app.our().get(loadingBar));
        QVERIFY(backButtonShown(app));
        QCOMPARE(app.driver.rect("WINDOW_CITYLETTERS"), QRectF(0, 40, 320, 393));
        QCOMPARE(app.driver.caption("TEXT_CHOOSECITYLETTER"),
                 QString("To choose your City or Town, please select the letter your City or "
                         "Town starts with from this list."));
        const QRectF text = app.driver.rect("TEXT_CHOOSECITYLETTER");
        // The list starts where the text ends, so its place depends on how many lines the text
        // wraps to.
        QCOMPARE(app.driver.rect("LST_CITY").top(), text.bottom());
        const QStringList letters = shownCaptions(app, "LST_CITY");
        // "#" is among the letters because the directory's cities for Arizona include "29 Palms
        // Junction".
        QVERIFY(letters.contains("P") && letters.contains("E") && letters.contains("#"));
        QCOMPARE(letters.last(), QString("#"));

        // The letter P, then Phoenix.
        QVERIFY(testing::chooseRow(app, "LST_CITY", letters.indexOf("P") + 1));
        // The cities slide in within the same LST_CITY widget. The clock is moved by the whole
        // slide, so that the next row is read and chosen on a list at rest.
        app.wait(platform::ListWidget::SlideMs);
        const QStringList ps = shownCaptions(app, "LST_CITY");
        QVERIFY(ps.contains("Phoenix"));
        for (const QString& city : ps)
            QVERIFY(city.startsWith("P"));
        QVERIFY(testing::chooseRow(app, "LST_CITY", ps.indexOf("Phoenix") + 1));
        QVERIFY(slidesInFromTheRight(app, tov::scenes::search));
        QCOMPARE(app.our().tov->city(), std::optional<QString>("Phoenix"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        // The picker's window, list and back button are all gone once the search tab is shown, so
        // the next entry starts from nothing.
        QVERIFY(!app.our().get("WINDOW_CITYLETTERS"));
        QVERIFY(!app.our().get("LST_CITY"));
        QVERIFY(!backButtonShown(app));
    }

    void theListsOwnBackButtonReturnsToTheLetters() {
        testing::DisplayApp app(liveSettings());
        chooseArizona(app.our());
        QVERIFY(enter(app, tov::scenes::listCities));
        QVERIFY(waitForCityList(app));
        const QStringList letters = shownCaptions(app, "LST_CITY");
        QVERIFY(testing::chooseRow(app, "LST_CITY", letters.indexOf("#") + 1));
        app.wait(platform::ListWidget::SlideMs);
        QCOMPARE(shownCaptions(app, "LST_CITY"), QStringList{"29 Palms Junction"});
        const platform::ListWidget* shown = listOf(app, "LST_CITY");
        // Tapped at a point because this button has no widget name. It goes from cities back to
        // letters without leaving the scene, whereas the app's back button, tapped at the end,
        // leaves the picker.
        app.driver.tap(shown->backButtonRect().center());
        app.wait(platform::ListWidget::SlideMs);
        QCOMPARE(shownCaptions(app, "LST_CITY"), letters);
        QCOMPARE(app.our().sceneManager->currentScene(), QString(tov::scenes::listCities));
        QVERIFY(app.driver.tap(backButton));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
    }

    void citiesInMemoryAreShownAtTheFirstTickWithoutARequest() {
        testing::DisplayApp app(liveSettings());
        chooseArizona(app.our());
        app.our().tov->loadCities();
        // Start-up's request and this one have ended: neither reaches the log read below.
        QVERIFY(testing::waitForRequestsToEnd(app));
        // The precondition of this test: with no cities in memory the picker would have to ask for
        // them, and the empty log below would mean nothing.
        QVERIFY(!app.our().tov->cities().isEmpty());
        QVERIFY(directory.reset());

        QVERIFY(enter(app, tov::scenes::listCities));
        // Exactly one tick of 50 ms, so the list has to be built at the watcher's first look.
        app.wait(citiesTickMs);
        QVERIFY(app.our().get("LST_CITY"));
        // A request still under way might not be in the log yet, so all have to end before the log
        // is read as empty.
        QVERIFY(testing::waitForRequestsToEnd(app));
        QVERIFY(cityRequests(app, directory).isEmpty());
    }

    void leavingDuringTheWaitStopsTheWatcher() {
        testing::DisplayApp app(liveSettings());
        app.our().tov->country("ca"); // another country clears the state: nothing to request
        QVERIFY(enter(app, tov::scenes::listCities));
        // The bar is the picker's own, drawn at 1.5 and animated while it waits.
        const auto* bar = app.our().GUI->get<platform::ProgressBar>(loadingBar);
        QVERIFY(bar);
        QVERIFY(app.our().sceneManager->view(tov::scenes::listCities)->isAncestorOf(bar));
        QCOMPARE(bar->shownSize(), bar->size() * 1.5);
        // The bar's progress is read twice, 300 ms of the app's clock apart; a higher value shows
        // that it moves while no answer can come.
        const qreal before = bar->value();
        app.wait(300);
        QVERIFY(app.our().get(loadingBar));
        QVERIFY(bar->value() > before);
        QVERIFY(!backButtonShown(app));
        // The watcher's timer is kept under the name "cities"; its presence here gives the check
        // for its absence at the end its meaning.
        QVERIFY(app.our().changingValuesTimer.contains("cities"));
        QVERIFY(testing::openTab(app, 4));
        // From here on the bar is looked up by name again, since the pointer taken earlier belongs
        // to a widget that leaving removed.
        QVERIFY(!app.our().get(loadingBar));
        chooseArizona(app.our());
        app.our().tov->loadCities();
        // The cities come after the picker was left: the watcher has ended, nothing is built.
        QVERIFY(
            testing::followRealTime(app.clock, [&] { return !app.our().tov->cities().isEmpty(); }));
        // 1000 ms are 20 ticks of 50 ms, ample for a watcher that was still running to find the
        // cities and build its list.
        app.wait(1000);
        QVERIFY(!app.our().changingValuesTimer.contains("cities"));
        QVERIFY(!app.our().get("LST_CITY"));
        QVERIFY(!app.our().get("WINDOW_CITYLETTERS"));
    }

    // --- pictures ---

    // Each picker's rows are drawn in green1 on white, its first row's caption whole.
    void screenshots_data() {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("list");
        QTest::newRow("companies") << tov::scenes::listCompanies << "picker_companies"
                                   << "LST_COMPANY";
        QTest::newRow("countries") << tov::scenes::listCountries << "picker_countries"
                                   << "LST_COUNTRY";
        QTest::newRow("states") << tov::scenes::listStates << "picker_states"
                                << "LST_STATE";
        QTest::newRow("cities") << tov::scenes::listCities << "picker_cities"
                                << "LST_CITY";
    }
    void screenshots() {
        QFETCH(QString, picker);
        QFETCH(QString, file);
        QFETCH(QString, list);
        testing::DisplayApp app(liveSettings());
        chooseArizona(app.our());
        app.our().tov->company("Acme Candles");
        QVERIFY(enter(app, picker));
        // The city picker is shown with its loading bar first, so its list has to be awaited; the
        // other three have theirs on entry.
        if (picker == tov::scenes::listCities) QVERIFY(waitForCityList(app));
        // Taken off so that it does not stand in the picture.
        app.our().tovwidgets->deleteOfflineLabel();
        const QImage shot(app.driver.screenshot(file + "@1x.png", 1));
        const QRectF row = listOf(app, list)->rowRect(1);
        // More than 10 pixels near the text colour show that the caption was drawn.
        QVERIFY(testing::pixelsNear(shot, row, 1, app.our().defaultTextColor, 40) > 10);
        // White is matched exactly and has to fill over half the row. At scale 1 a scene unit is
        // one pixel, so the row's area is its number of pixels: a row of 320 by 40 would need more
        // than 6400.
        QVERIFY(testing::pixelsNear(shot, row, 1, Qt::white, 0) > row.width() * row.height() / 2);
    }
};

// Makes the QApplication that widgets and fonts need, then runs the tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
