// Start-up: the time from starting the tovrana executable (headless, against the loopback
// directory, as a returning user with a company and Phoenix, Arizona stored) to the first
// drawn frame of the search screen, against an empty QGraphicsView window of the same size
// drawing its first frame, one run of each per round. Each program prints a line when its
// first frame is drawn and is then ended; its peak resident memory comes from wait4. Then the
// app's peak memory until the answers of start-up have ended: from a good directory, and from
// one that answers every API request with 1 GB (its length declared, and ended by the close).
// Prints "startup/empty ratio: R" last, the median of the rounds' ratios; with
// --huge-answers, only the peaks.
#include "timing.h"

#include "support/directory_process.h"
#include "tov/scene_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

extern char** environ;

namespace {

constexpr int rounds = 11;
constexpr int lineTimeoutMs = 20000;

struct Run {
    double ms = 0;
    long peakKb = 0;
};

// Reads the child's output until it holds the line `mark`; false when the output ends or the
// line does not come in time.
bool awaitLine(int fd, const QByteArray& mark) {
    QByteArray output;
    while (!output.contains(mark + '\n')) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, lineTimeoutMs) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, n);
    }
    return true;
}

// A program running with its output on a pipe (its errors discarded).
struct Child {
    pid_t pid = 0;
    int out = -1;
};

std::optional<Child> spawn(const QString& program, const QStringList& args) {
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child child;
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    child.out = out[0];
    return child;
}

// Kills the program: its peak resident memory in KiB.
long end(const Child& child) {
    kill(child.pid, SIGKILL);
    close(child.out);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// Starts a program, waits for the line that reports its first frame, then kills it: the time
// from the start to the line and the program's peak resident memory.
std::optional<Run> runToFirstFrame(const QString& program, const QStringList& args,
                                   const QByteArray& mark) {
    QElapsedTimer timer;
    timer.start();
    const std::optional<Child> child = spawn(program, args);
    if (!child) return std::nullopt;
    const bool drawn = awaitLine(child->out, mark);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const long peakKb = end(*child);
    if (!drawn) return std::nullopt;
    return Run{ms, peakKb};
}

// Starts a program and kills it half a second after `done` first holds (asked every 20 ms):
// its peak resident memory in KiB, nothing when `done` did not hold within 20 s.
std::optional<long> peakUntil(const QString& program, const QStringList& args,
                              const std::function<bool()>& done) {
    const std::optional<Child> child = spawn(program, args);
    if (!child) return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    bool held = false;
    while (!(held = done()) && timer.elapsed() < lineTimeoutMs)
        QThread::msleep(20);
    if (held) QThread::msleep(500);
    const long peakKb = end(*child);
    return held ? std::optional<long>(peakKb) : std::nullopt;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The settings of the app against the directory, with the directory's port as the probe's.
QByteArray settingsFor(const DirectoryProcess& d) {
    return QString("[api]\nbase=%1\nuser=primary\nkey=%2\n[site]\nroot=%3\n[probe]\n"
                   "host=127.0.0.1\nport=%4\n")
        .arg(d.apiBase(), d.key(), d.siteRoot())
        .arg(d.port())
        .toUtf8();
}

// A returning user's documents: the device identifier and a company and Phoenix, Arizona.
void storeReturningUser(const QString& documents) {
    QDir().mkpath(documents);
    const std::pair<const char*, const char*> entries[] = {
        {"uuid", "0F8C3B2A-6D4E-4A1B-9C7D-2E5F8A9B0C1D"},
        {"company", "Beta Home & Co."},
        {"country", "us"},
        {"state", "Arizona"},
        {"state_abbrev", "AZ"},
        {"state_name", "Arizona"},
        {"city", "Phoenix"}};
    for (const auto& [entry, value] : entries)
        writeFile(documents + '/' + entry + ".cache", QByteArray("\"") + value + '"');
}

// The app's peak resident memory in KiB from its start until the five answers of start-up
// have ended (stored, or each huge one hung up on), and half a second more; nothing when they
// did not end within 20 s.
std::optional<long> peakOfStartUp(const QString& settings, const QString& documents,
                                  const std::function<bool()>& ended) {
    storeReturningUser(documents);
    return peakUntil(TOVRANA_APP_BIN, {"--settings", settings, "--documents", documents}, ended);
}

// Prints the app's peaks until the answers of start-up ended, from a good directory and from
// one that answers every API request with 1 GB; false when a run did not get so far.
bool printPeaks(DirectoryProcess& directory, const QString& settings, const QString& folder) {
    const QString documents = folder + "/documents-of-the-peaks-";
    const auto hungUp = [&] { return directory.sentOfHugeAnswers().size() >= 5; };
    directory.reset();
    const std::optional<long> good = peakOfStartUp(settings, documents + "good", [&] {
        const QDir stored(documents + "good");
        return stored.entryList(QDir::Files).filter("_tov_api_").size() == 5 &&
               stored.exists("reps_list.cache");
    });
    directory.reset();
    directory.huge("", qint64(1) << 30, true);
    const std::optional<long> declared = peakOfStartUp(settings, documents + "declared", hungUp);
    directory.reset();
    directory.huge("", qint64(1) << 30, false);
    const std::optional<long> closed = peakOfStartUp(settings, documents + "closed", hungUp);
    directory.reset();
    if (!good || !declared || !closed) {
        std::fprintf(stderr, "bench_startup: the answers of start-up did not end\n");
        return false;
    }
    std::printf("peak resident until the answers of start-up ended: %.1f MB from a good "
                "directory\n",
                double(*good) / 1024);
    std::printf("  with every API answer 1 GB: %.1f MB, its length declared; %.1f MB, ended by "
                "the close\n",
                double(*declared) / 1024, double(*closed) / 1024);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Headless, on a screen where the app's window opens at 640 by 960, the empty view's size.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOVRANA_TEST_SCREENS);
    QCoreApplication qapp(argc, argv);
    DirectoryProcess directory;
    if (!directory.start()) {
        std::fprintf(stderr, "bench_startup: the loopback directory did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    // The runs are killed, so their temporary folders stay: in this folder, which goes at the end.
    const QString temporary = dir.path() + "/tmp";
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const QString settings = dir.path() + "/tovrana.ini";
    writeFile(settings, settingsFor(directory));
    if (argc > 1 && qstrcmp(argv[1], "--huge-answers") == 0)
        return printPeaks(directory, settings, dir.path()) ? 0 : 1;

    int run = 0;
    long appPeak = 0, emptyPeak = 0;
    const char* failed = nullptr;
    // One run of a side: its time, and its peak memory kept; a side that draws no frame ends
    // the benchmark after the round.
    const auto side = [&](const char* name, long& peak, const QString& program,
                          const QStringList& args, const QByteArray& mark) {
        const std::optional<Run> r = failed ? std::nullopt : runToFirstFrame(program, args, mark);
        if (!r) {
            failed = failed ? failed : name;
            return 1.0;
        }
        peak = std::max(peak, r->peakKb);
        return r->ms;
    };
    // Each run of the app starts from the same documents, in a folder of its own.
    const auto app = [&] {
        const QString documents = dir.path() + "/documents-" + QString::number(run++);
        storeReturningUser(documents);
        return side("the app", appPeak, TOVRANA_APP_BIN,
                    {"--settings", settings, "--documents", documents, "--first-frame"},
                    QByteArray("first frame: ") + tov::scenes::search);
    };
    const auto empty = [&] {
        return side("the empty view", emptyPeak, EMPTY_VIEW_BIN, {}, "first frame");
    };
    // One run of each first, so that both start from warm file caches.
    app();
    empty();
    const Alternation times = alternate(rounds, app, empty);
    if (failed) {
        std::fprintf(stderr, "bench_startup: %s reported no first frame\n", failed);
        return 1;
    }

    std::printf("start-up to the search screen's first frame: %.1f ms, peak resident %.1f MB\n",
                times.a, double(appPeak) / 1024);
    std::printf("empty view to its first frame: %.1f ms, peak resident %.1f MB\n", times.b,
                double(emptyPeak) / 1024);
    std::printf("medians of %d rounds, in turn\n", times.rounds);
    if (!printPeaks(directory, settings, dir.path())) return 1;
    std::printf("startup/empty ratio: %.2f\n", times.ratio);
    return 0;
}
