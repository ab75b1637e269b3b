#pragma once

// An app context that talks to the loopback directory, with the cache time that start-up sets
// (1 second), the real time a test gives the directory's answers, and the API paths the
// directory has received.
#include "support/app_fixture.h"
#include "support/directory_process.h"

#include "tov/utils/urldata/urldata.h"

#include <QJsonArray>
#include <QStringList>

#include <memory>

// How long, in real time, a test waits for what the directory answers and the app's requests
// wait in silence: milliseconds on an idle machine can be seconds on a busy one.
constexpr int answerWaitMs = 20000;

// A run of the app on the directory; a documents folder given is that of an earlier run.
inline std::unique_ptr<testing::AppFixture> appOn(DirectoryProcess& directory,
                                                  const QString& documents = {}) {
    auto f = std::make_unique<testing::AppFixture>(
        testing::testSettings(directory.apiBase(), directory.key(), directory.port()), 0,
        documents);
    f->http.setTransferTimeoutMs(answerWaitMs);
    f->our().urldata->s.cacheTime = 1;
    return f;
}

// The paths after "/tov/api/" that the directory received, still escaped, in order.
inline QStringList apiPaths(DirectoryProcess& directory) {
    QStringList paths;
    for (const auto& request : directory.requests())
        paths << request.toObject().value("path").toString().remove("/tov/api/");
    return paths;
}
