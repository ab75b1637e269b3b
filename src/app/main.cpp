// The tovrana executable: reads its settings, starts up and runs the event loop.
#include "startup.h"

#include "config.h"
#include "platform/clock.h"
#include "platform/desktop_native.h"
#include "platform/display/alerts.h"
#include "platform/display/display.h"
#include "platform/display/scene_manager.h"
#include "platform/display/test_driver.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "platform/position.h"
#include "platform/termination.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The value of "--name VALUE" or "--name=VALUE", read before Qt starts so that a bad
// settings file is reported even where no display can be opened.
std::optional<QString> optionValue(int argc, char* argv[], const char* name) {
    const QByteArray flag = QByteArray("--") + name;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == flag && i + 1 < argc) return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith(flag + "=")) return QString::fromLocal8Bit(arg.mid(flag.size() + 1));
    }
    return std::nullopt;
}

bool hasFlag(int argc, char* argv[], const char* name) {
    const QByteArray flag = QByteArray("--") + name;
    return std::any_of(argv + 1, argv + argc, [&](const char* arg) { return flag == arg; });
}

// Once the view has drawn a frame of a scene in place (no change under way), the held HTTP
// answers are let through, so that handling them follows the first screen instead of delaying
// it; with `report`, "first frame: SCENE" is printed on stdout, the mark a start-up benchmark
// waits for.
void onFirstFrame(platform::DisplayView& view, const tov::AppContext& our, platform::Http& http,
                  bool report) {
    view.frameDrawn = [&view, &our, &http, report] {
        const platform::SceneManager* scenes = our.sceneManager.get();
        if (!scenes || scenes->currentScene().isEmpty() || scenes->isChanging()) return;
        http.release();
        if (report) {
            std::printf("first frame: %s\n", qPrintable(scenes->currentScene()));
            std::fflush(stdout);
        }
        view.frameDrawn = nullptr;
    };
}

} // namespace

int main(int argc, char* argv[]) {
    const QString settingsPath =
        optionValue(argc, argv, "settings").value_or(qEnvironmentVariable("TOVRANA_SETTINGS"));
    QString error;
    std::optional<tov::AppSettings> settings = tov::AppSettings::load(settingsPath, &error);
    if (!settings) {
        std::fprintf(stderr, "tovrana: %s\n", qPrintable(error));
        return 2;
    }

    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName("tovrana");
    QCoreApplication::setOrganizationName("tovrana");
    // A stop by signal (Ctrl-C, a kill) ends the run as a close does.
    platform::quitOnTerminationSignals();

    const QString documents =
        optionValue(argc, argv, "documents").value_or(platform::Folders::defaultDocuments());
    if (!QDir().mkpath(documents)) {
        std::fprintf(stderr, "tovrana: cannot create the documents folder %s\n",
                     qPrintable(documents));
        return 2;
    }

    // The device position; a relative NMEA file is looked up beside the settings file.
    const QString positionFolder =
        settingsPath.isEmpty() ? QDir::currentPath() : QFileInfo(settingsPath).absolutePath();
    std::unique_ptr<platform::PositionSource> position =
        platform::PositionSource::fromSetting(settings->positionSource, positionFolder, &error);
    if (!position) {
        std::fprintf(stderr, "tovrana: %s\n", qPrintable(error));
        return 2;
    }

    // A temporary folder of this run's own, removed when it ends.
    const std::unique_ptr<QTemporaryDir> temporary = platform::newTemporaryFolder({}, &error);
    if (!temporary) {
        std::fprintf(stderr, "tovrana: %s\n", qPrintable(error));
        return 2;
    }

    platform::RealClock clock;
    platform::Folders folders(QDir(documents).absolutePath(), platform::Folders::defaultResources(),
                              temporary->path());
    platform::Http http;
    platform::Display display(clock, config::contentArea(), folders.resources());
    // At twice the content's size where the screen has room for it, else at its size.
    platform::DisplayView view(display);
    view.setWindowTitle("Tovrana App");
    view.show();
    platform::DisplayAlerts alerts(display);
    platform::DesktopNative native(
        folders, [&alerts](const QString& title, const QString& text, const QStringList& buttons,
                           platform::NativeServices::AlertCallback done) {
            alerts.showAlert(title, text, buttons, std::move(done));
        });
    tov::Platform services{clock, folders, http, native};
    services.position = position.get();
    services.display = &display;
    // Answers wait for the first screen; should no frame come, they go on after a second.
    http.hold();
    clock.schedule(1000, [&http] { http.release(); });
    auto our = app::startUp(services, std::move(*settings));
    onFirstFrame(view, *our, http, hasFlag(argc, argv, "first-frame"));

    // "--screenshot FILE": saves the display once start-up has settled, then ends.
    if (const auto screenshot = optionValue(argc, argv, "screenshot"))
        platform::saveScreenshotLater(display, *screenshot, 2000,
                                      [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
    return qapp.exec();
}
