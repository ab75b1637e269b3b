#pragma once

// Steps of the screen tests that talk to the loopback directory: the settings that point an
// app at it, the app's requests still under way, the requests the directory received from
// one app, and the site's bodies fetched by the test itself. Waits for what the directory
// does are bounded in real time (support/real_time.h).
#include "support/directory_process.h"
#include "support/display_app.h"
#include "support/real_time.h"

#include "tov/app_context.h"
#include "tov/utils/urldata/urldata.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace testing {

// The bound in real time of a wait for what the directory does: generous, as a busy machine
// needs it.
inline constexpr int directoryBoundMs = 20000;

// Settings for an app that talks to the directory and finds its site there.
inline tov::AppSettings liveSettings(DirectoryProcess& directory) {
    tov::AppSettings settings =
        testSettings(directory.apiBase(), directory.key(), directory.port());
    settings.siteRoot = directory.siteRoot();
    return settings;
}

// The app's requests under way: the replies of its HTTP client that have not finished. A
// finished reply has handed its answer to the app already.
inline int requestsUnderWay(DisplayApp& app) {
    int underWay = 0;
    for (const QNetworkReply* reply : app.http.findChildren<QNetworkReply*>())
        underWay += reply->isFinished() ? 0 : 1;
    return underWay;
}

// Lets the manual clock follow real time until none of the app's requests is under way, so
// that none of them reaches the directory's log after a reset, nor stores an answer later.
inline bool waitForRequestsToEnd(DisplayApp& app) {
    return followRealTime(
        app.clock, [&] { return requestsUnderWay(app) == 0; }, directoryBoundMs);
}

// The API requests the directory received from this app: those signed with its identifier,
// so that a request an earlier app sent just before its end, which may reach the log after
// the next reset, is not among them.
inline QJsonArray requestsOf(DisplayApp& app, DirectoryProcess& directory) {
    const QString identifier = app.our().urldata->getUUID();
    QJsonArray own;
    for (const QJsonValue& request : directory.requests())
        if (QUrlQuery(request["query"].toString()).queryItemValue("identifier") == identifier)
            own.append(request);
    return own;
}

// The body that the site serves at an address; empty when none came within the bound.
inline QByteArray siteBody(const QString& url) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(directoryBoundMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return body;
}

} // namespace testing
