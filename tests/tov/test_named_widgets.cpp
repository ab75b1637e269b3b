// Destroying a screen's widgets by their names, and finding a list row by its id.
#include "console_capture.h"
#include "support/display_app.h"

#include "tov/errors.h"
#include "tov/utils/utils.h"

#include "platform/display/list.h"
#include "platform/display/widget_kit.h"

#include <QtTest>

// Qt Test runs each private slot as a test, and each slot here builds its own DisplayApp, so
// widgets of one test are not there in the next.
class TestNamedWidgets : public QObject {
    Q_OBJECT
private slots:
    void aWindowGoesOnceAndItsChildrenArePassedOver() {
        testing::DisplayApp app;
        auto& kit = *app.our().GUI;
        QVERIFY(kit.newWindow({.name = "WINDOW_TEST", .parent = app.our().main.group}));
        QVERIFY(kit.newButton({.name = "BUT_IN", .parent = "WINDOW_TEST", .caption = "In"}));
        QVERIFY(
            kit.newLabel({.name = "TEXT_OUT", .parent = app.our().main.group, .caption = "Out"}));
        app.our().utils_debug_level = 1;
        // The capture starts after the widgets are made, so the lines counted below come from the
        // destroy call.
        ConsoleCapture console;
        // BUT_IN is already gone with its parent when its turn comes, and NEVER_MADE names no
        // widget, so four names give two lines.
        const QStringList names{"WINDOW_TEST", "BUT_IN", "NEVER_MADE", "TEXT_OUT"};
        app.our().utils->destroyNamedWidgets({names});
        QVERIFY(!app.our().get("WINDOW_TEST"));
        QVERIFY(!app.our().get("BUT_IN"));
        QVERIFY(!app.our().get("TEXT_OUT"));
        const QStringList lines = console.lines.filter("destroying widget");
        QCOMPARE(lines.size(), 2);
        // A failed QCOMPARE leaves the slot, so both indexes are in range here.
        QVERIFY(lines[0].endsWith("WINDOW_TEST") && lines[1].endsWith("TEXT_OUT"));

        // An empty list is accepted and does nothing, while leaving the list out throws.
        app.our().utils->destroyNamedWidgets({QStringList()});
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, app.our().utils->destroyNamedWidgets({}));
    }

    void findListItemByIdInTheShownRows() {
        testing::DisplayApp app;
        auto& kit = *app.our().GUI;
        QVERIFY(kit.newList({.name = "LST_TEST",
                             .parent = app.our().main.group,
                             .rows = {{.caption = "Header", .id = "Header", .selectable = false},
                                      {.caption = "Home", .id = "home"},
                                      {.caption = "Blog", .id = "blog"},
                                      {.caption = "Blog again", .id = "blog"}}}));
        // Positions count from one and include the header that cannot be selected: Header 1, Home
        // 2, Blog 3. Of two rows with the same id the first wins.
        QCOMPARE(app.our().utils->findListItem("LST_TEST", "blog"), std::optional<int>(3));
        QCOMPARE(app.our().utils->findListItem("LST_TEST", "none"), std::nullopt);
        QCOMPARE(app.our().utils->findListItem("LST_NONE", "blog"), std::nullopt);
    }
};

QTEST_MAIN(TestNamedWidgets)
#include "test_named_widgets.moc"
