// The request signature, the device identifier and the connection probe with offline mode.
#include "urldata.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/offline_marker.h"
#include "tov/utils/utils.h"

#include "platform/native.h"
#include "platform/text.h"

#include <QDebug>

namespace tov {

// jsonFromUrl appends this text straight to its url, so it starts with "?". getUrl later cuts
// everything from the first "?", which keeps the signature out of paths and cache entry names.
QString UrlData::getApiSecurityParams() {
    const QString identifier = getUUID();
    const auto& params = our.const_->api.params;
    const QString digest = platform::md5Hex(params.api_user + params.px + identifier);
    return "?api_user=" + params.api_user + "&identifier=" + identifier + "&xid=" + digest;
}

// Looks in memory first, then in the cache, and makes a new identifier last.
QString UrlData::getUUID() {
    if (uuid) return *uuid;
    // Force is needed because the identifier must outlive the cache time that limits ordinary
    // answers.
    const std::optional<QJsonValue> stored = cacheGet("uuid", {.force = true});
    if (stored && stored->isString() && our.utils->notEmpty(*stored)) {
        uuid = stored->toString();
        return *uuid;
    }
    const QString fresh = platform::uuid4();
    our.utils->bugx("Created new uuid " + fresh);
    cache(fresh, "uuid");
    // Set whether or not the store succeeded, so this object keeps sending one identifier.
    uuid = fresh;
    return fresh;
}

// Blocks the caller for the length of the probe. It leaves s.offlineMode as it is; switching that
// on is left to warnIfNoInternet.
bool UrlData::haveInternet() {
    const bool online =
        platform::probeConnection(our.settings.probeHost, our.settings.probePort, probeTimeoutMs);
    if (online) {
        our.utils->bugx("Internet access is available");
        fireEvent({.name = "urldata.mode.online"});
    } else {
        our.utils->bugx("Internet access is not available");
        fireEvent({.name = "urldata.mode.offline"});
    }
    return online;
}

void UrlData::warnIfNoInternet(std::function<void()> onOffline, WarnOptions options) {
    if (haveInternet()) {
        our.utils->bugx("OK, you have internet access");
        if (our.offlineMarker) our.offlineMarker->deleteOfflineLabel();
        return;
    }
    our.utils->bugx("!!!!! ut, oh, no internet: false !!!!!!!!");
    if (our.offlineMarker) our.offlineMarker->createOfflineLabel();
    // Set before onOffline runs, so a get made from that callback already accepts expired copies.
    s.offlineMode = true;
    if (onOffline) onOffline();
    // alertOn governs the dialog alone; the marker, offline mode and the callback have been dealt
    // with by now.
    if (!options.alertOn) return;
    our.native.showAlert("Alert",
                         "Please connect to the internet to get fresh data.  You can use some "
                         "features of the app offline, but you might have stale or missing data.",
                         {"OK"}, [](const platform::AlertAnswer& answer) {
                             if (answer.action == "clicked") qInfo().noquote() << "OK was clicked";
                         });
}

} // namespace tov
