#pragma once

// Steps that the executable's tests share: its settings for the loopback directory, the
// choices of a returning user, and runs of the real executable, headless.
#include "support/directory_process.h"
#include "support/file_bytes.h"
#include "support/reported_failures.h"
#include "support/request_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace e2e {

inline QString writeFile(const QString& path, const QString& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return path;
}

inline QString writeSettings(const QString& folder, const QString& text) {
    return writeFile(folder + "/tovrana.ini", text);
}

inline QString settingsFor(const DirectoryProcess& d, quint16 probePort) {
    return QString(
               "[api]\nbase=%1\nuser=primary\nkey=%2\n[site]\nroot=%3\n[probe]\nhost=127.0.0.1\n"
               "port=%4\n")
        .arg(d.apiBase(), d.key(), d.siteRoot())
        .arg(probePort);
}

// Stores the choices of a user who chose a company and Phoenix, Arizona on an earlier run.
inline void storeChoices(const QString& documents, const QString& company = "Beta Home & Co.") {
    QDir().mkpath(documents);
    const std::pair<QString, QString> entries[] = {
        {"company", company},   {"country", "us"},         {"state", "Arizona"},
        {"state_abbrev", "AZ"}, {"state_name", "Arizona"}, {"city", "Phoenix"}};
    for (const auto& [entry, value] : entries) {
        QFile file(documents + '/' + entry + ".cache");
        file.open(QIODevice::WriteOnly);
        file.write('"' + value.toUtf8() + '"');
    }
}

// A folder's files with their bytes: what the tests of the executable compare byte for byte.
using testing::fileBytes;
using testing::Files;
using testing::filesOf;

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Makes the folder hold exactly the files of a snapshot.
inline bool restoreFiles(const QString& folder, const Files& files) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(folder + '/' + name);
    bool written = QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        written = writeBytes(folder + '/' + it.key(), it.value()) && written;
    return written;
}

// The names of the files that differ between two snapshots, for a failure message.
inline QString differences(const Files& a, const Files& b) {
    QStringList names;
    for (const QString& name : a.keys() + b.keys())
        if (a.value(name) != b.value(name) && !names.contains(name)) names << name;
    return names.join(", ");
}

// The names of the stored answers of the directory's API in a snapshot.
inline QStringList storedAnswers(const Files& files) {
    return files.keys().filter("_tov_api_");
}

// The API paths a returning user's start-up asks for: four lists and the search in advance.
inline QStringList startUpPaths() {
    return {"/tov/api/companies", "/tov/api/location/country/list",
            "/tov/api/location/country/us/state/AZ/city/list",
            "/tov/api/location/country/us/state/list",
            "/tov/api/search/company/Beta%20Home%20%26%20Co./country/us/state/AZ"};
}

// The paths the directory was asked for, without the query, sorted and each once: an HTTP
// client may send a GET again (request_log.h).
inline QStringList requestedPaths(DirectoryProcess& directory) {
    QStringList paths;
    for (const QJsonValue& request : directory.requests())
        paths << request["path"].toString();
    paths.sort();
    return testing::withoutRepeats(paths);
}

// The arguments of a headless run: the offscreen platform with the test screens, whose primary
// is large enough for the window to open at scale 2, as on a desktop.
inline QStringList headless() {
    return {"-platform", "offscreen:configfile=" TOVRANA_TEST_SCREENS};
}

// Starts the app headless. Its temporary folder lies in one that goes when the test ends, so
// that the folders of the runs a test kills do not stay behind in the system's.
inline void startApp(QProcess& app, const QStringList& args) {
    static const QTemporaryDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    app.setProcessEnvironment(environment);
    app.start(TOVRANA_APP_BIN, headless() + args);
}

// Runs the app until `done` holds (or limitMs pass), then ends it; gives whether it was still
// running. Here and in runToEnd, the failures the app reported count as this test's
// (reported_failures.h).
inline bool runApp(const QStringList& args, const std::function<bool()>& done,
                   QByteArray* err = nullptr, int limitMs = 10000) {
    QProcess app;
    startApp(app, args);
    if (!app.waitForStarted()) return false;
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs && app.state() == QProcess::Running)
        QTest::qWait(50);
    const bool running = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished();
    const QByteArray console = app.readAllStandardError();
    testing::passOnReportedFailures(console);
    if (err) *err = console;
    return running && done();
}

// Runs the app until `holds` has held for half a second (or limitMs pass), then ends it; false
// when that did not happen.
inline bool runUntilItHolds(const QStringList& args, const std::function<bool()>& holds,
                            int limitMs = 10000) {
    QElapsedTimer held;
    const auto settled = [&] {
        if (!holds())
            held.invalidate();
        else if (!held.isValid())
            held.start();
        return held.isValid() && held.elapsed() > 500;
    };
    return runApp(args, settled, nullptr, limitMs);
}

// Runs the app with a returning user's documents until the five answers of start-up and the
// rep list are stored, and half a second more; false when that did not happen.
inline bool runUntilStored(const QStringList& args, const QString& documents) {
    return runUntilItHolds(args, [&] {
        const Files files = filesOf(documents);
        return storedAnswers(files).size() == 5 && files.contains("reps_list.cache");
    });
}

// Runs the app to its end; gives its exit code, or -1 when it did not end within 20 s.
inline int runToEnd(const QStringList& args) {
    QProcess app;
    startApp(app, args);
    const bool ended = app.waitForFinished(20000);
    if (!ended) {
        app.kill();
        app.waitForFinished();
    }
    testing::passOnReportedFailures(app.readAllStandardError());
    if (!ended) return -1;
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

// Runs the app to its screenshot after two seconds, saved in `file`; a null image when it did
// not end so.
inline QImage screenOfARun(const QStringList& args, const QString& file) {
    QFile::remove(file);
    return runToEnd(args + QStringList{"--screenshot", file}) == 0 ? QImage(file) : QImage();
}

// What the runs of a test under faults are compared with: a returning user's documents filled
// by a first good run against the directory, and the screen of a second good run, which
// changed nothing.
struct GoodRun {
    QStringList args; // the settings and the documents of every run
    QString documents;
    Files stored; // the documents folder after the first run
    QImage screen;
};

// Makes the good runs, with their settings, documents and screenshot in `folder`; false when
// one failed or the second changed the documents.
inline bool makeGoodRuns(const DirectoryProcess& directory, const QString& folder, GoodRun* run) {
    run->documents = folder + "/docs";
    run->args = {"--settings", writeSettings(folder, settingsFor(directory, directory.port())),
                 "--documents", run->documents};
    storeChoices(run->documents);
    if (!runUntilStored(run->args, run->documents)) return false;
    run->stored = filesOf(run->documents);
    run->screen = screenOfARun(run->args, folder + "/shot.png");
    return !run->screen.isNull() && filesOf(run->documents) == run->stored;
}

} // namespace e2e
