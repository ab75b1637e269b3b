// Value watchers on the platform timer: ticks, changes, stop flags, pause, resume, last tick.
#include "watchers.h"

#include "tov/app_context.h"
#include "tov/errors.h"
#include "utils.h"

#include "platform/json.h"

#include <QScopeGuard>

namespace tov {

WatchValue::WatchValue(const std::optional<QString>& text) {
    if (text) _value = *text;
}

WatchValue::WatchValue(const std::optional<bool>& flag) {
    if (flag) _value = *flag;
}

bool WatchValue::notEmpty() const {
    if (const QString* t = text()) return !t->isEmpty();
    if (number()) return true;
    if (const bool* f = flag()) return *f;
    if (const Table* t = table())
        return t->contents.isObject() ? !t->contents.toObject().isEmpty()
                                      : !t->contents.toArray().isEmpty();
    return false;
}

QString WatchValue::toString() const {
    if (const QString* t = text()) return *t;
    if (const double* n = number()) return QString::number(*n, 'g', 14);
    if (const bool* f = flag()) return *f ? "true" : "false";
    if (const Table* t = table()) return QString::fromUtf8(platform::jsonEncode(t->contents));
    return "nil";
}

namespace {

// One running watcher: its request and its timer, which the registry owns.
struct Watcher {
    ValueWatchArgs args;
    platform::Timer* timer = nullptr;
};

bool isRegistered(AppContext& our, const Watcher& w) {
    const auto it = our.changingValuesTimer.find(w.args.tag);
    return it != our.changingValuesTimer.end() && it->second.get() == w.timer;
}

bool stopRequested(AppContext& our, const QString& tag) {
    const auto it = our.cancelWatchForChangingValues.find(tag);
    return it != our.cancelWatchForChangingValues.end() && it->second;
}

// Ends the tag's watcher and frees the tag for a new request. The timer may be the one whose
// tick is running: the platform timer allows that.
void freeTag(AppContext& our, const QString& tag) {
    our.changingValuesTimer.erase(tag);
    our.cancelWatchForChangingValues[tag] = false;
    our.previousWatchedValues[tag] = watchRecord({});
}

// The entries of now that differ from before; a key that before lacks differs from every value,
// and a key that now lacks is no change.
WatchValues changedValues(AppContext& our, const WatchValues& now, const WatchValues& before) {
    WatchValues changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (it->isNothing()) continue;
        const auto previous = before.constFind(it.key());
        if (previous != before.constEnd() && *previous == *it) continue;
        changed.insert(it.key(), *it);
        if (our.utils_debug_level >= 3)
            our.utils->bugx("value for " + it.key() + " changed to: " + it->toString(),
                            {.level = 3});
    }
    return changed;
}

void tick(AppContext& our, const Watcher& w, int count) {
    const QString& tag = w.args.tag;
    if (stopRequested(our, tag)) {
        freeTag(our, tag);
        return;
    }
    our.utils->bugx("wfcv:tag:" + tag + ": checking, count = " + QString::number(count),
                    {.level = 3});

    WatchRecord values = w.args.fetch();
    if (!values) values = watchRecord({});
    const WatchRecord& previous = our.previousWatchedValues[tag];
    const ValueWatchReport report{changedValues(our, *values, previous ? *previous : WatchValues()),
                                  *values};
    if (!report.changed.isEmpty()) {
        our.utils->bugx("watchForChangingValues tag=" + tag +
                            " calling process function with info: ",
                        {.level = 2});
        w.args.process(report);
    }
    // A request inside process may have put a new watcher in this one's place.
    if (!isRegistered(our, w)) return;
    our.previousWatchedValues[tag] = values;

    if (w.args.maxIterations > 0 && count == w.args.maxIterations) {
        w.args.handleMaxIterations(report);
        if (isRegistered(our, w)) freeTag(our, tag);
    }
}

} // namespace

void watchForChangingValues(AppContext& our, ValueWatchArgs args) {
    TOV_REQUIRE(bool(args.fetch), "Need a fetch function");
    TOV_REQUIRE(bool(args.process), "Need a process function");
    TOV_REQUIRE(!args.tag.isEmpty(), "Need a tag - unique name for this timer");
    TOV_REQUIRE(args.maxIterations <= 0 || bool(args.handleMaxIterations),
                "Need a handleMaxIterations function");

    const QString tag = args.tag;
    if (our.changingValuesTimer.contains(tag)) {
        // A watcher told to stop gives way now instead of swallowing the request.
        if (!stopRequested(our, tag)) return;
        freeTag(our, tag);
    }

    args.maxIterations = qMax(0, args.maxIterations);
    our.previousWatchedValues[tag] = watchRecord({});
    our.cancelWatchForChangingValues[tag] = false;

    auto watcher = std::make_shared<Watcher>(Watcher{std::move(args)});
    const int delay = watcher->args.delay;
    const int iterations = watcher->args.maxIterations;
    auto timer =
        std::make_unique<platform::Timer>(our.clock, delay, iterations, [&our, watcher](int count) {
            // A failing last tick still frees the tag.
            const auto freeAtTheEnd = qScopeGuard([&] {
                if (count == watcher->args.maxIterations && isRegistered(our, *watcher))
                    freeTag(our, watcher->args.tag);
            });
            tick(our, *watcher, count);
        });
    watcher->timer = timer.get();
    our.changingValuesTimer[tag] = std::move(timer);
}

bool pauseChangingValuesTimer(AppContext& our, const QString& tag) {
    TOV_REQUIRE(!tag.isEmpty(), "need a tag");
    const auto it = our.changingValuesTimer.find(tag);
    if (it == our.changingValuesTimer.end()) return false;
    it->second->pause();
    return true;
}

bool resumeChangingValuesTimer(AppContext& our, const QString& tag) {
    TOV_REQUIRE(!tag.isEmpty(), "need a tag");
    const auto it = our.changingValuesTimer.find(tag);
    if (it == our.changingValuesTimer.end()) return false;
    it->second->resume();
    return true;
}

} // namespace tov
