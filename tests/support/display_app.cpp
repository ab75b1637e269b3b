#include "display_app.h"

#include "app/config.h"

#include "app/startup.h"

#include "platform/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testing {

namespace {

// The stored choices of a user who chose a company and Phoenix, Arizona on an earlier run.
void storeReturningUser(const platform::Folders& folders) {
    const std::pair<const char*, const char*> entries[] = {
        {"company", "Beta Home & Co."}, {"country", "us"},         {"state", "Arizona"},
        {"state_abbrev", "AZ"},         {"state_name", "Arizona"}, {"city", "Phoenix"}};
    // Each choice becomes a file of its own, such as city.cache with "Phoenix" as JSON.
    QDir().mkpath(folders.documents());
    for (const auto& [entry, value] : entries) {
        QFile file(folders.documentsPath(QString(entry) + ".cache"));
        if (file.open(QIODevice::WriteOnly)) file.write(platform::jsonEncode(QString(value)));
    }
}

} // namespace

DisplayApp::DisplayApp(tov::AppSettings settings, const QString& documents, qreal scale, User user)
    : folders(documents.isEmpty() ? dir.path() + "/documents" : documents,
              platform::Folders::defaultResources(), dir.path() + "/tmp")
    , display(clock, config::contentArea(), folders.resources())
    , view(display, QSize(qRound(320 * scale), qRound(480 * scale)))
    , driver_(std::make_unique<platform::TestDriver>(
          platform::TestDriver::Parts{&view, nullptr, nullptr, &alerts, &clock}))
    , driver(*driver_) {
    failOnReportedFailures();
    QStandardPaths::setTestModeEnabled(true);
    view.show();
    if (user == User::Returning && documents.isEmpty()) storeReturningUser(folders);
    // Short enough that a test of a directory that never answers ends soon, and still long
    // beyond what a busy machine keeps a loopback answer waiting.
    http.setTransferTimeoutMs(5000);
    if (settings.positionSource != "system")
        position = platform::PositionSource::fromSetting(settings.positionSource, dir.path());
    tov::Platform services{clock, folders, http, native};
    services.display = &display;
    services.position = position.get();
    ctx = app::startUp(services, std::move(settings));
    *driver_ = platform::TestDriver(
        {&view, ctx->GUI.get(), ctx->sceneManager.get(), &alerts, &clock, TOV_TEST_SCREENSHOTS});
}

DisplayApp::~DisplayApp() {
    // The context goes first, while the display and services it was given still exist.
    ctx.reset();
    // Objects removed from the display are deleted once the event loop gets to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

widgets::TabBar& DisplayApp::tabbar() {
    return app::tabBar(*ctx);
}

} // namespace testing
