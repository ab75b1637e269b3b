#include "display_app.h"

#include "app/config.h"

#include "app/startup.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace testing {

DisplayApp::DisplayApp(tov::AppSettings settings, const QString& documents, qreal scale)
    : folders(documents.isEmpty() ? dir.path() + "/documents" : documents,
              platform::Folders::defaultResources(), dir.path() + "/tmp")
    , display(clock, config::contentArea(), folders.resources())
    , view(display, QSize(qRound(320 * scale), qRound(480 * scale)))
    , driver_(std::make_unique<platform::TestDriver>(
          platform::TestDriver::Parts{&view, nullptr, nullptr, &alerts, &clock}))
    , driver(*driver_) {
    QStandardPaths::setTestModeEnabled(true);
    view.show();
    http.setTransferTimeoutMs(1500);
    tov::Platform services{clock, folders, http, native};
    services.display = &display;
    ctx = app::startUp(services, std::move(settings));
    *driver_ =
        platform::TestDriver({&view, ctx->GUI.get(), ctx->sceneManager.get(), &alerts, &clock});
}

DisplayApp::~DisplayApp() {
    ctx.reset();
    // Objects removed from the display are deleted once the event loop gets to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

widgets::TabBar& DisplayApp::tabbar() {
    return app::tabBar(*ctx);
}

} // namespace testing
