// The rep search's road for an answer of 10,000 reps: from the bytes the loopback directory
// sends, through the URL data service's completion (decode, store under the URL) and the
// search's processor (the list and the entry "reps_list"), against a bare QJsonDocument parse
// of the same bytes, one of each per round. Prints "search/parse ratio: R" last, the median of
// the rounds' ratios.
#include "support/app_fixture.h"
#include "support/directory_process.h"

#include "timing.h"

#include "tov/reps.h"
#include "tov/tov.h"
#include "tov/utils/urldata/urldata.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication qapp(argc, argv);
    constexpr int repCount = 10000;
    DirectoryProcess directory;
    if (!directory.start() || !directory.setRepCount(repCount)) {
        std::fprintf(stderr, "bench_search: the loopback directory did not start\n");
        return 1;
    }

    testing::AppFixture app(
        testing::testSettings(directory.apiBase(), directory.key(), directory.port()));
    platform::Http& http = app.http;
    tov::UrlData& urldata = *app.our().urldata;
    tov::Reps& reps = *app.our().tov->reps;

    // One real answer of the directory, as the search would receive it.
    const QString search = "search/company/<company:Beta%20Home%20%26%20Co.>/country/<country:us>"
                           "/state/<state:AZ>";
    const tov::ParsedPath parsed = urldata.getParsedPath(search);
    platform::HttpCompletion completion;
    QEventLoop wait;
    http.get(urldata.s.baseHref + parsed.actual + urldata.getApiSecurityParams(),
             [&](const platform::HttpCompletion& done) {
                 completion = done;
                 wait.quit();
             });
    wait.exec();
    const QByteArray& bytes = completion.body;
    if (completion.isError || QJsonDocument::fromJson(bytes).object().size() != repCount) {
        std::fprintf(stderr, "bench_search: no answer of %d reps\n", repCount);
        return 1;
    }

    const int rounds = 15;
    qsizetype sink = 0;
    const Alternation times = alternate(
        rounds,
        [&] {
            return msOf([&] {
                urldata.gotUrlCallback(completion, reps.processor(), parsed);
                sink += reps.list->size();
            });
        },
        [&] { return msOf([&] { sink += QJsonDocument::fromJson(bytes).object().size(); }); });
    // The processor's share of the road: the list and the entry "reps_list", which shares the
    // file the road stored under the request's URL.
    tov::UrlDataEvent answer;
    answer.data = QJsonDocument::fromJson(bytes).object();
    answer.text = bytes;
    answer.storedAs = urldata.flatten(urldata.getUrl(completion));
    const double processor =
        medianOf(rounds, [&] { sink += reps.processor()(answer).data->toObject().size(); });
    if (reps.list->size() != repCount ||
        !urldata.cacheGet("reps_list", {.force = true}).has_value()) {
        std::fprintf(stderr, "bench_search: the answer did not land\n");
        return 1;
    }

    std::printf("answer: %lld bytes, %d reps (%lld)\n", qlonglong(bytes.size()), repCount,
                qlonglong(sink));
    std::printf("search road: %.2f ms (%.2f us per rep), bare parse: %.2f ms (%.2f us per rep), "
                "medians of %d rounds, in turn\n",
                times.a, times.a * 1000 / repCount, times.b, times.b * 1000 / repCount,
                times.rounds);
    std::printf("of which the processor (list and \"reps_list\"): %.2f ms\n", processor);
    std::printf("search/parse ratio: %.2f\n", times.ratio);
    return 0;
}
