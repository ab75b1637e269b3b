// The results screen built from a rep list of 1,000 reps (all five sections filled): from the
// watcher tick that sees the list to the first drawn frame, against a bare QGraphicsScene of
// the same size that makes the same rows as plain rectangles and text items and draws its
// first frame the same way. The two sides run in turn, one of each per round. Then the same
// results with one rep named by 10 MB of text, and that rep's profile, each to its first frame.
// Prints "results/bare ratio: R" last, the median of the rounds' ratios.
#include "rep_answer.h"
#include "timing.h"

#include "support/display_app.h"

#include "scene/search_results.h"
#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/reps.h"
#include "tov/scene_names.h"
#include "tov/tov.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int repCount = 1000;
constexpr int rounds = 21;
constexpr int longNameRounds = 5;
constexpr qsizetype longNameSize = 10'000'000;
constexpr qreal rowHeight = 40;

// Draws a frame of a scene's 320 by 480 points into an image, as the display renders itself.
qint64 drawFrame(QGraphicsScene& scene) {
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&p, QRectF(image.rect()), QRectF(0, 0, 320, 480));
    p.end();
    return image.pixel(160, 240);
}

// One round of the app: the results entered and waiting, the list arrives, the next tick
// builds, the frame is drawn. Times from the tick to the drawn frame.
double appRound(testing::DisplayApp& app, const QJsonObject& reps, qint64& sink) {
    tov::AppContext& our = app.our();
    our.tov->reps->list = QJsonObject();
    our.tov->noreps = false;
    const tov::SceneTransition& t = our.const_->default_.sceneTransitionArgs;
    our.sceneManager->gotoScene(our.sceneManager->currentScene() == tov::scenes::searchResults
                                    ? tov::scenes::settings
                                    : tov::scenes::searchResults,
                                {t.effect, t.time});
    app.driver.waitForScene(our.sceneManager->currentScene());
    if (our.sceneManager->currentScene() != tov::scenes::searchResults) {
        our.sceneManager->gotoScene(tov::scenes::searchResults, {t.effect, t.time});
        app.driver.waitForScene(tov::scenes::searchResults);
    }
    app.clock.advance(100); // a tick that finds no reps yet
    our.tov->reps->list = reps;

    const double ms = msOf([&] {
        app.clock.advance(100);
        sink += drawFrame(app.display.scene());
    });
    if (!our.get("SEARCH_RESULTS")) {
        std::fprintf(stderr, "bench_results: the results were not built\n");
        std::exit(1);
    }
    return ms;
}

// One round of the bare scene: the title band and every row as a rectangle and a text item.
double bareRound(const std::vector<platform::ListRow>& rows, qint64& sink) {
    return msOf([&] {
        QGraphicsScene scene(0, 0, 320, 480);
        QFont font("DejaVu Sans");
        font.setPixelSize(18);
        const auto addRow = [&](qreal y, const QString& caption, const QColor& colour) {
            auto* rect =
                scene.addRect(0, y, 320, rowHeight, QPen(QColor(200, 200, 200)), QBrush(Qt::white));
            auto* text = new QGraphicsSimpleTextItem(caption, rect);
            text->setFont(font);
            text->setBrush(colour);
            text->setPos(14, y + (rowHeight - text->boundingRect().height()) / 2);
        };
        addRow(0, "Tovrana Search Results", QColor(76, 217, 100));
        for (size_t i = 0; i < rows.size(); ++i)
            addRow(rowHeight * (i + 1), rows[i].caption,
                   rows[i].textColor.value_or(QColor(76, 217, 100)));
        sink += drawFrame(scene);
    });
}

// The answer with one rep named by longNameSize characters of words (its company too, the
// caption of its profile's window); that rep is the only town/citywide rep of Phoenix (the
// others are moved to Tempe), so its row is the first rep row and is drawn in the first frame.
QJsonObject withALongName(QJsonObject reps, const QString& longName) {
    bool named = false;
    for (auto it = reps.begin(); it != reps.end(); ++it) {
        QJsonObject rep = it.value().toObject();
        if (rep["role"].toString() != "Featured City Advertiser") continue;
        if (!named) {
            rep["full_name"] = longName;
            rep["parent_company"] = longName;
            rep["city"] = "Phoenix";
            named = true;
        } else {
            rep["city"] = "Tempe";
        }
        it.value() = rep;
    }
    return reps;
}

QString longName() {
    QString name;
    name.reserve(longNameSize);
    while (name.size() < longNameSize)
        name += "Maximiliana Bartholomew-Featherstonehaugh ";
    name.truncate(longNameSize);
    return name;
}

// The profile of the rep, entered as the results enter it, its picture delivered; times from
// the end of the download to the drawn frame.
double profileRound(testing::DisplayApp& app, const QJsonObject& rep, qint64& sink) {
    tov::AppContext& our = app.our();
    our.sceneManager->gotoScene(tov::scenes::settings, {});
    app.driver.waitForScene(tov::scenes::settings);
    our.reps.current.name = rep["full_name"].toString();
    our.reps.current.info = rep;
    our.sceneManager->gotoScene(tov::scenes::userProfile, {});
    app.driver.waitForScene(tov::scenes::userProfile);
    if (app.native.downloads.empty()) {
        std::fprintf(stderr, "bench_results: the profile asked for no picture\n");
        std::exit(1);
    }
    const double ms = msOf([&] {
        app.native.completeDownload(int(app.native.downloads.size()) - 1, true, QByteArray());
        sink += drawFrame(app.display.scene());
    });
    if (!our.get("WINDOW_PROFILE_INFO")) {
        std::fprintf(stderr, "bench_results: the profile was not built\n");
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    testing::DisplayApp app;
    tov::AppContext& our = app.our();
    our.tov->company("Velmora Essentials");
    our.tov->country("us");
    our.tov->state("Arizona", "AZ");
    our.tov->city("Phoenix");
    const QJsonObject reps = QJsonDocument::fromJson(repAnswer(repCount)).object();
    const std::vector<platform::ListRow> rows =
        scene::SearchResults::sections(our, reps, QString("Phoenix"), [](QStringList&) {});
    int headers = 0;
    for (const platform::ListRow& row : rows)
        headers += row.selectable ? 0 : 1;
    if (headers != 5) {
        std::fprintf(stderr, "bench_results: %d sections, not 5\n", headers);
        return 1;
    }

    qint64 sink = 0;
    const Alternation times = alternate(
        rounds, [&] { return appRound(app, reps, sink); }, [&] { return bareRound(rows, sink); });
    std::printf("%d reps, %zu rows in 5 sections (%lld)\n", repCount, rows.size(), qlonglong(sink));
    std::printf("results: %.3f ms, bare scene: %.3f ms, medians of %d rounds, in turn\n", times.a,
                times.b, times.rounds);

    const QJsonObject longReps = withALongName(reps, longName());
    QJsonObject longRep;
    for (const QJsonValue& rep : longReps)
        if (rep["full_name"].toString().size() == longNameSize) longRep = rep.toObject();
    std::vector<double> resultsTimes, profileTimes;
    for (int i = 0; i < longNameRounds; ++i) {
        resultsTimes.push_back(appRound(app, longReps, sink));
        profileTimes.push_back(profileRound(app, longRep, sink));
    }
    const double longResults = median(resultsTimes);
    std::printf("results with a rep named by %lld characters: %.1f ms, median of %d rounds\n",
                qlonglong(longNameSize), longResults, longNameRounds);
    const double longProfile = median(profileTimes);
    std::printf("that rep's profile: %.1f ms, median of %d rounds\n", longProfile, longNameRounds);
    std::printf("results/bare ratio: %.2f\n", times.ratio);
    return 0;
}
