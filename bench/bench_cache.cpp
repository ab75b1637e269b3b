// Stores a search answer of 10,000 reps and serves it through cacheGet, against the same bytes
// read and parsed by a bare QFile + QJsonDocument, one of each per round. Prints
// "cacheGet/parse ratio: R" last, the median of the rounds' ratios.
#include "rep_answer.h"
#include "timing.h"

#include "platform/desktop_native.h"
#include "platform/http.h"
#include "tov/core_startup.h"
#include "tov/utils/urldata/urldata.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication qapp(argc, argv);
    QTemporaryDir dir;
    platform::ManualClock clock;
    platform::Folders folders(dir.path() + "/documents", dir.path(), dir.path() + "/tmp");
    platform::Http http;
    platform::DesktopNative native(folders, nullptr);
    tov::AppSettings settings;
    settings.apiBase = "http://127.0.0.1:9/tov/api/";
    settings.apiKey = "tovranademo0000000000000000000000000000k";
    // Locals are destroyed in reverse order, so the core goes before the services it was started
    // with, and the temporary folder after them.
    auto our = tov::startCore({clock, folders, http, native}, settings);
    auto& urldata = *our->urldata;

    const QByteArray bytes = repAnswer(10000);
    const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    const QString entry = urldata.flatten("search/company/Velmora/country/us/state/AZ");
    // Has to come before the rounds: cacheGet must find the entry, and the bare side opens the
    // file stored for it.
    const double store = medianOf(5, [&] { urldata.cache(answer, entry); });

    const int rounds = 15;
    // Adds up the reps each side yields, so the parsed results are used; 15 rounds of two sides at
    // 10,000 reps make 300,000 when every read succeeds.
    qsizetype sink = 0;
    const QString path = folders.documentsPath(entry + ".cache");
    const Alternation times = alternate(
        rounds, [&] { return msOf([&] { sink += urldata.cacheGet(entry)->toObject().size(); }); },
        [&] {
            return msOf([&] {
                // Opened afresh in each round, so opening and reading count in the bare side's
                // time too.
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                sink += QJsonDocument::fromJson(file.readAll()).object().size();
            });
        });

    std::printf("answer: %lld bytes, 10000 reps (%lld)\n", qlonglong(bytes.size()),
                qlonglong(sink));
    std::printf("cache store: %.2f ms\n", store);
    std::printf("cacheGet: %.2f ms, bare read + parse: %.2f ms (medians of %d rounds, in turn)\n",
                times.a, times.b, times.rounds);
    // Taken within each round before the median, so it can differ from the quotient of the two
    // medians printed above.
    std::printf("cacheGet/parse ratio: %.2f\n", times.ratio);
    return 0;
}
