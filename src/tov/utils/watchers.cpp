// Value watchers on the platform timer: ticks, changes, stop flags, pause, resume, last tick.
#include "watchers.h"

#include "tov/app_context.h"
#include "tov/errors.h"
#include "utils.h"

#include "platform/json.h"

#include <QScopeGuard>

namespace tov {

// An unset optional leaves the value as nothing, which changedValues skips; a set but empty text
// is still a value and can be reported.
WatchValue::WatchValue(const std::optional<QString>& text) {
    if (text) _value = *text;
}

WatchValue::WatchValue(const std::optional<bool>& flag) {
    if (flag) _value = *flag;
}

// Zero counts as not empty, but a false flag counts as empty. Table contents that are not an
// object are read as an array, so contents that are neither count as empty.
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
    // Fourteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 250.0 as 250.
    if (const double* n = number()) return QString::number(*n, 'g', 14);
    if (const bool* f = flag()) return *f ? "true" : "false";
    if (const Table* t = table()) return QString::fromUtf8(platform::jsonEncode(t->contents));
    return "nil";
}

// Only raises a flag. The entry stays registered until the watcher's next tick, or a new request
// for the same tag, sees the flag and frees it.
void ValueWatchers::stop(const QString& tag) {
    const auto it = _watchers.find(tag);
    if (it != _watchers.end()) it->second.stop = true;
}

// Reads the flag that stop raises and cancels nothing itself; an unknown tag gives false.
bool ValueWatchers::cancelWatchForChangingValues(const QString& tag) const {
    const auto it = _watchers.find(tag);
    return it != _watchers.end() && it->second.stop;
}

// The entry stays in the map, so a paused tag is still taken and a new request for it is ignored
// unless stop was called.
bool ValueWatchers::pause(const QString& tag) {
    const auto it = _watchers.find(tag);
    if (it == _watchers.end()) return false;
    it->second.timer->pause();
    return true;
}

bool ValueWatchers::resume(const QString& tag) {
    const auto it = _watchers.find(tag);
    if (it == _watchers.end()) return false;
    it->second.timer->resume();
    return true;
}

// Assigning a whole new Entry also resets the previous values and the stop flag. It would destroy
// a timer already stored there, so watchForChangingValues frees the tag first.
void ValueWatchers::add(const QString& tag, std::unique_ptr<platform::Timer> timer) {
    _watchers[tag] = Entry{.timer = std::move(timer)};
}

// The tag alone is not enough: process may stop its own watcher and request the same tag again,
// and the entry then belongs to the newcomer.
bool ValueWatchers::holds(const QString& tag, const platform::Timer* timer) const {
    const auto it = _watchers.find(tag);
    return it != _watchers.end() && it->second.timer.get() == timer;
}

WatchRecord ValueWatchers::previousWatchedValues(const QString& tag) const {
    const auto it = _watchers.find(tag);
    return it != _watchers.end() ? it->second.previous : watchRecord({});
}

void ValueWatchers::previousWatchedValues(const QString& tag, WatchRecord values) {
    const auto it = _watchers.find(tag);
    if (it != _watchers.end()) it->second.previous = std::move(values);
}

namespace {

// The entries of now that differ from before; a key that before lacks differs from every value,
// and a key that now lacks is no change.
WatchValues changedValues(AppContext& our, const WatchValues& now, const WatchValues& before) {
    WatchValues changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // A value that turns to nothing is not reported, but the record kept for the next tick has
        // it as nothing. With 5, nothing, 5 on three ticks, the first and third report the key.
        if (it->isNothing()) continue;
        const auto previous = before.constFind(it.key());
        if (previous != before.constEnd() && *previous == *it) continue;
        changed.insert(it.key(), *it);
        // Testing the level before building the message spares the lower levels from encoding
        // whole tables as JSON.
        if (our.utils_debug_level >= 3)
            our.utils->bugx("value for " + it.key() + " changed to: " + it->toString(),
                            {.level = 3});
    }
    return changed;
}

} // namespace

// One running watcher: its request and its timer, which the registry owns.
struct ValueWatcher {
    ValueWatchArgs args;
    // A plain pointer, because the timer's callback shares ownership of this watcher; owning the
    // timer here would close a cycle. It is used for comparing in holds.
    platform::Timer* timer = nullptr;

    // Whether this watcher still holds its tag.
    bool isRegistered(AppContext& our) const {
        return our.changingValuesTimer.holds(args.tag, timer);
    }
    void tick(AppContext& our, int count) const;
};

// One poll: honour a stop, fetch, compare, report, remember, and end after the last iteration. The
// stop test comes first, so a stopped watcher neither fetches nor reports again.
void ValueWatcher::tick(AppContext& our, int count) const {
    const QString& tag = args.tag;
    if (our.changingValuesTimer.cancelWatchForChangingValues(tag)) {
        our.changingValuesTimer.free(tag);
        return;
    }
    our.utils->bugx("wfcv:tag:" + tag + ": checking, count = " + QString::number(count),
                    {.level = 3});

    WatchRecord values = args.fetch();
    if (!values) values = watchRecord({});
    const WatchRecord previous = our.changingValuesTimer.previousWatchedValues(tag);
    // The previous record starts empty, so the first tick reports each value that is not nothing.
    // The report holds its own maps, which stay valid even if process replaces the watcher.
    const ValueWatchReport report{changedValues(our, *values, previous ? *previous : WatchValues()),
                                  *values};
    if (!report.changed.isEmpty()) {
        our.utils->bugx("watchForChangingValues tag=" + tag +
                            " calling process function with info: ",
                        {.level = 2});
        args.process(report);
    }
    // A request inside process may have put a new watcher in this one's place.
    if (!isRegistered(our)) return;
    // Stores the pointer, not a copy, so fetch must return a new record each time: one changed in
    // place would be compared with itself and show no change. It happens after process, so if
    // process throws, the older values stay as the basis for comparison.
    our.changingValuesTimer.previousWatchedValues(tag, values);

    // With maxIterations 3, the handler runs on tick 3, after process and even when nothing
    // changed. It may also re-request the tag, hence the second isRegistered test before freeing.
    if (args.maxIterations > 0 && count == args.maxIterations) {
        args.handleMaxIterations(report);
        if (isRegistered(our)) our.changingValuesTimer.free(tag);
    }
}

void watchForChangingValues(AppContext& our, ValueWatchArgs args) {
    TOV_REQUIRE(bool(args.fetch), "Need a fetch function");
    TOV_REQUIRE(bool(args.process), "Need a process function");
    TOV_REQUIRE(!args.tag.isEmpty(), "Need a tag - unique name for this timer");
    TOV_REQUIRE(args.maxIterations <= 0 || bool(args.handleMaxIterations),
                "Need a handleMaxIterations function");

    // Copied here because args is moved into the watcher below, while the tag is still needed for
    // add.
    const QString tag = args.tag;
    ValueWatchers& watchers = our.changingValuesTimer;
    if (watchers.contains(tag)) {
        // A watcher told to stop gives way now instead of swallowing the request.
        if (!watchers.cancelWatchForChangingValues(tag)) return;
        watchers.free(tag);
    }

    args.maxIterations = qMax(0, args.maxIterations);

    auto watcher = std::make_shared<ValueWatcher>(ValueWatcher{std::move(args)});
    const int delay = watcher->args.delay;
    const int iterations = watcher->args.maxIterations;
    auto timer =
        std::make_unique<platform::Timer>(our.clock, delay, iterations, [&our, watcher](int count) {
            // A failing last tick still frees the tag.
            const auto freeAtTheEnd = qScopeGuard([&] {
                if (count == watcher->args.maxIterations && watcher->isRegistered(our))
                    our.changingValuesTimer.free(watcher->args.tag);
            });
            watcher->tick(our, count);
        });
    // Must come before the move into add, after which timer.get() would be null and holds could
    // not match.
    watcher->timer = timer.get();
    watchers.add(tag, std::move(timer));
}

// An empty tag fails the requirement, whereas a tag that nobody holds just gives false. The same
// goes for resuming.
bool pauseChangingValuesTimer(AppContext& our, const QString& tag) {
    TOV_REQUIRE(!tag.isEmpty(), "need a tag");
    return our.changingValuesTimer.pause(tag);
}

bool resumeChangingValuesTimer(AppContext& our, const QString& tag) {
    TOV_REQUIRE(!tag.isEmpty(), "need a tag");
    return our.changingValuesTimer.resume(tag);
}

} // namespace tov
