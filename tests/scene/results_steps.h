#pragma once

// Steps that the results and profile tests share: a search as the search screen starts it,
// the wait for its results while the loopback directory answers in real time, and what the
// shown results hold.
#include "directory_steps.h"
#include "screen_steps.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/tov.h"

#include "platform/display/scene_manager.h"

#include <QtTest>

namespace testing {

inline const QString resultsList = "SEARCH_RESULTS";

// Forgets the directory's requests and faults; a search answers 12 reps again.
inline bool freshDirectory(DirectoryProcess& directory) {
    return directory.reset() && directory.setRepCount(12);
}

// Chooses a company and a city of Arizona, as the search screen's pickers leave them.
inline void chooseInArizona(tov::AppContext& our, const QString& company, const QString& city) {
    our.tov->company(company);
    our.tov->country("us");
    our.tov->state("Arizona", "AZ");
    our.tov->city(city);
}

// Enters the results with the default transition, as the search screen does after SEARCH;
// true once they are shown.
inline bool enterResults(DisplayApp& app) {
    if (!app.driver.waitForScene(app.our().sceneManager->currentScene())) return false;
    const tov::SceneTransition& t = app.our().const_->default_.sceneTransitionArgs;
    app.our().sceneManager->gotoScene(tov::scenes::searchResults, {t.effect, t.time});
    return app.driver.waitForScene(tov::scenes::searchResults);
}

// Searches and enters the results, as "SEARCH" does.
inline bool searchAndEnterResults(DisplayApp& app) {
    if (!app.driver.waitForScene(app.our().sceneManager->currentScene())) return false;
    app.our().tov->reps->search();
    return enterResults(app);
}

// Lets the manual clock follow real time until the results are built: their list or their
// dialog is shown.
inline bool waitForResults(DisplayApp& app) {
    return followRealTime(
        app.clock, [&] { return app.our().get(resultsList) || app.our().get("WIN_ALERT2"); });
}

inline const platform::ListWidget* resultsOf(DisplayApp& app) {
    return app.our().GUI->get<platform::ListWidget>(resultsList);
}

// The rows of the shown results; none when no list is shown.
inline std::vector<platform::ListRow> resultRows(DisplayApp& app) {
    const platform::ListWidget* list = resultsOf(app);
    return list ? list->rows()->rows : std::vector<platform::ListRow>{};
}

// The rep record behind a results row.
inline QJsonObject repOf(const platform::ListRow& row) {
    return row.payload.toJsonObject();
}

// The position (from 1) of the first rep row whose record passes, 0 when none does.
inline int repRow(DisplayApp& app, const std::function<bool(const QJsonObject&)>& pass) {
    const std::vector<platform::ListRow> rows = resultRows(app);
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].selectable && pass(repOf(rows[i]))) return i + 1;
    return 0;
}

} // namespace testing
