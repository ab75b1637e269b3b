#pragma once

// Steps of the screen tests that talk to the loopback directory: the settings that point an
// app at it and the site's bodies fetched by the test itself. Waits for what the directory
// does are bounded in real time (support/real_time.h).
#include "support/directory_process.h"
#include "support/display_app.h"
#include "support/real_time.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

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
