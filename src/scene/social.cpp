/*
 * Offers links to social pages and a ready-made mail to a friend. enter() gives each row an id,
 * and chosen() compares that id to decide what to open, so the two must be changed together; an id
 * without a branch does nothing. The screen keeps no state of its own, and exit() only has the
 * list to remove.
 */
#include "social.h"

#include "action_list.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/utils/utils.h"

namespace scene {

namespace {
const QString list = "LST_SOCIAL";
}

void Social::enter(const platform::SceneEvent& e) {
    newActionList(our, list, e.view, "Social Sharing",
                  {headerRow(our, "Be Social :)"),
                   actionRow(our, "Facebook", "Like Us on Facebook"),
                   actionRow(our, "Twitter", "Follow Us on Twitter"),
                   actionRow(our, "Pinterest", "Follow Us on Pinterest"),
                   actionRow(our, "GooglePlus", "+1 Us on Google Plus"),
                   actionRow(our, "EmailAFriend", "Email a Friend")},
                  [this](const platform::ListEvent& e) { chosen(e); });
}

void Social::chosen(const platform::ListEvent& e) {
    if (e.index <= 0) return;
    const QString& id = e.row.id;
    const QString& site = our.const_->urls.tovbase;
    // Two addresses come whole from our.settings, while Twitter and Pinterest are paths added to
    // the site's base address, so a change of that base moves only those two.
    if (id == "Facebook")
        our.utils->openInBrowser({.url = our.settings.socialFacebook, .confirm = false});
    else if (id == "Twitter")
        our.utils->openInBrowser({.url = site + "/twitter", .confirm = false});
    else if (id == "Pinterest")
        our.utils->openInBrowser({.url = site + "/pinterest", .confirm = false});
    else if (id == "GooglePlus")
        our.utils->openInBrowser({.url = our.settings.socialGoogleplus, .confirm = false});
    else if (id == "EmailAFriend")
        emailAFriend();
}

// No recipient: the user fills it in. Whether the composer opened is not looked at.
void Social::emailAFriend() {
    // The body starts with a QString so that + joins text; two plain literals cannot be added in
    // C++. Literals that merely follow one another are joined by the compiler.
    our.utils->sendEmail(
        {.subject = "Check out the Tovrana App",
         .body = QString("I thought you might like the Tovrana App.  ") +
                 "You can use it to find Direct Sales reps and if you're a rep, you can get a "
                 "free listing by downloading the app from the Google Play store." +
                 "Or you can check out their site at Tovrana"});
}

void Social::exit(const platform::SceneEvent&) {
    our.utils->destroyNamedWidgets({QStringList{list}});
}

} // namespace scene
