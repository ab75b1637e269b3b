/*
 * Shows a list of links and maintenance actions and runs the one that is tapped. enter() builds
 * the rows, each with an id and a caption, and chosen() picks the action by the id, so captions
 * and row order can change freely while the ids in both methods must match. Results are not
 * reported back to this screen.
 */
#include "settings.h"

#include "action_list.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/location.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

namespace {
const QString list = "LST_USER_SETTINGS";
}

void Settings::enter(const platform::SceneEvent& e) {
    newActionList(our, list, e.view, "SETTINGS",
                  {headerRow(our, "About"), actionRow(our, "Home", "Tovrana Home Page"),
                   actionRow(our, "About", "About Tovrana"),
                   actionRow(our, "Email", "Email " + our.settings.contactSupport),
                   headerRow(our, "Advanced Options"),
                   actionRow(our, "ClearLocation", "Clear Current Location"),
                   actionRow(our, "FetchLocation", "Attempt to Find Location"),
                   actionRow(our, "ClearCache", "Clear the Cache")},
                  [this](const platform::ListEvent& e) { chosen(e); });
}

void Settings::chosen(const platform::ListEvent& e) {
    // Indexes of 0 and below stand for no action. A header row past that point ends without effect
    // as well, since no branch matches it.
    if (e.index <= 0) return;
    our.utils->bugx("You clicked setting " + e.row.caption);
    const QString& id = e.row.id;
    if (id == "Home") {
        // Unlike the other site links, the home page is shown with the site's full layout.
        our.utils->openInBrowser(
            {.url = our.const_->urls.tovbase + "/?ref=TovranaApp&contentonly=0", .confirm = false});
    } else if (id == "About") {
        our.utils->openInBrowser({.url = our.const_->urls.tovmarketing, .confirm = false});
    } else if (id == "Email") {
        our.utils->sendEmail(
            {.to = our.settings.contactSupport, .subject = "[Tovrana App Question] "});
    } else if (id == "Debug") {
        // No row carries this id.
        const tov::SceneTransition& t = our.const_->default_.sceneTransitionArgs;
        our.sceneManager->gotoScene(tov::scenes::debugLog, {.effect = t.effect, .time = t.time});
    } else if (id == "ClearLocation") {
        // Only the location is cleared here, with no new attempt to find one; that is what
        // "FetchLocation" adds.
        our.utils->bugx("clearing location info");
        our.tov->clearLocationInfo();
    } else if (id == "ClearCache") {
        our.utils->bugx("clearing the cache");
        tov::UrlData::cacheClearAll(our);
    } else if (id == "FetchLocation") {
        our.utils->bugx("clearing location and fetching new location");
        // Clearing comes before loading, so that the old place is not taken for the result of the
        // new attempt. Nothing here waits for the load to finish.
        our.tov->clearLocationInfo();
        our.tov->location->load_location();
    }
}

void Settings::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{list}});
    our.tovwidgets->hideBackButton();
}

} // namespace scene
