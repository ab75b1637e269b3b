#pragma once

// Value watchers: a repeating timer under a unique tag polls a fetch function, compares its
// values with the previous tick's and hands what changed to a process function.
#include "tov/held.h"

#include "platform/timer.h"

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace tov {

struct AppContext;

// One watched value: nothing, a text, a number, a boolean, or a table. Texts, numbers and
// booleans compare by value; tables by identity, so a new table with equal contents differs.
class WatchValue {
public:
    // A table and the object that stands for its identity.
    struct Table {
        std::shared_ptr<const void> identity;
        QJsonValue contents;
        bool operator==(const Table& other) const { return identity == other.identity; }
    };

    WatchValue() = default;
    WatchValue(const QString& text)
        : _value(text) {}
    WatchValue(const char* text)
        : _value(QString::fromUtf8(text)) {}
    WatchValue(double number)
        : _value(number) {}
    WatchValue(int number)
        : _value(double(number)) {}
    WatchValue(bool flag)
        : _value(flag) {}
    WatchValue(const std::optional<QString>& text);
    WatchValue(const std::optional<bool>& flag);
    // A kept list or map: unset is nothing, cleared the empty text, set a table.
    template <class T> WatchValue(const Held<T>& held);
    // A table watched by the given identity.
    WatchValue(std::shared_ptr<const void> identity, QJsonValue contents)
        : _value(Table{std::move(identity), std::move(contents)}) {}

    bool isNothing() const { return std::holds_alternative<std::monostate>(_value); }
    // The text, number, flag or table, when the value is one.
    const QString* text() const { return std::get_if<QString>(&_value); }
    const double* number() const { return std::get_if<double>(&_value); }
    const bool* flag() const { return std::get_if<bool>(&_value); }
    const Table* table() const { return std::get_if<Table>(&_value); }
    // Whether the value counts as not empty: a number always, texts and tables with content.
    bool notEmpty() const;
    // The value as the debug log prints it.
    QString toString() const;

    // Equal by value, tables by identity.
    bool operator==(const WatchValue& other) const = default;

private:
    std::variant<std::monostate, QString, double, bool, Table> _value;
};

template <class T> WatchValue::WatchValue(const Held<T>& held) {
    if (held.isCleared())
        _value = QString();
    else if (held.isSet())
        _value = Table{held.identity(), QJsonValue(held.value())};
}

// A record of named values; an entry holding nothing counts as absent.
using WatchValues = QMap<QString, WatchValue>;
// The record a fetch gives; null for no values. The previous tick keeps this very record.
using WatchRecord = std::shared_ptr<WatchValues>;

// A new record of the given values, for a fetch function to return.
inline WatchRecord watchRecord(WatchValues values) {
    return std::make_shared<WatchValues>(std::move(values));
}

// What process and handleMaxIterations get: what changed since the last tick, and all values.
struct ValueWatchReport {
    WatchValues changed;
    WatchValues all;
};

// A request for a watcher.
struct ValueWatchArgs {
    QString tag;
    std::function<WatchRecord()> fetch;
    std::function<void(const ValueWatchReport&)> process;
    int delay = 250;
    // Ticks after which the watcher ends; 0 for a watcher without end.
    int maxIterations = 0;
    std::function<void(const ValueWatchReport&)> handleMaxIterations;
};

// The value watchers by tag, each with its timer, its previous tick's values and its stop
// flag. A tag that has an entry is registered; the registry lives until the app ends.
class ValueWatchers {
public:
    // Whether a watcher holds the tag (running, paused, or told to stop but not yet stopped).
    bool contains(const QString& tag) const { return _watchers.contains(tag); }
    // Tells the tag's watcher to stop at its next tick; nothing when no watcher holds the tag.
    void stop(const QString& tag);
    // Whether the tag's watcher has been told to stop.
    bool cancelWatchForChangingValues(const QString& tag) const;
    // Pauses the tag's watcher, keeping its count; false when no watcher holds the tag.
    bool pause(const QString& tag);
    // Resumes the tag's watcher with the ticks it has left; false when no watcher holds the tag.
    bool resume(const QString& tag);
    // The values of the tag's previous tick; an empty record before the first.
    WatchRecord previousWatchedValues(const QString& tag) const;

private:
    // Only the watchers themselves register, tick and free.
    friend struct ValueWatcher;
    friend void watchForChangingValues(AppContext& our, ValueWatchArgs args);

    // Registers a new watcher's timer under the tag, with no previous values, not stopping.
    void add(const QString& tag, std::unique_ptr<platform::Timer> timer);
    // Whether this very timer holds the tag: a watcher's ticks ask so after calling out.
    bool holds(const QString& tag, const platform::Timer* timer) const;
    // Ends the tag's watcher and frees the tag. The timer may be the one whose tick is
    // running: the platform timer allows that.
    void free(const QString& tag) { _watchers.erase(tag); }
    void previousWatchedValues(const QString& tag, WatchRecord values);

    struct Entry {
        std::unique_ptr<platform::Timer> timer;
        WatchRecord previous = watchRecord({});
        bool stop = false;
    };
    std::map<QString, Entry> _watchers;
};

// Registers and starts a watcher; a request for a tag that runs is ignored, unless that
// watcher has been told to stop, which it then does at once in favour of the new one.
void watchForChangingValues(AppContext& our, ValueWatchArgs args);
// Pauses the tag's watcher, keeping its count; false when no watcher has the tag.
bool pauseChangingValuesTimer(AppContext& our, const QString& tag);
// Resumes the tag's watcher with the ticks it has left; false when no watcher has the tag.
bool resumeChangingValuesTimer(AppContext& our, const QString& tag);

} // namespace tov
