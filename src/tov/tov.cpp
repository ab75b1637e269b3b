// The directory data module: what the lists and the selection share.
#include "tov.h"

#include "app_context.h"
#include "location.h"
#include "reps.h"

#include <QJsonArray>

namespace tov {

// An empty list stands for a map without entries: "[]" gives an empty object, while "[1]" or a
// text gives nothing.
std::optional<QJsonObject> directoryMap(const QJsonValue& answer) {
    if (answer.isObject()) return answer.toObject();
    if (answer.isArray() && answer.toArray().isEmpty()) return QJsonObject();
    return std::nullopt;
}

Tov::Tov(AppContext& our)
    : const_(*our.const_)
    , our(our) {}

Tov::~Tov() = default;

std::optional<QJsonObject> Tov::readMap(const QString& entry, bool force) {
    const std::optional<QJsonValue> value = our.urldata->cacheGet(entry, {.force = force});
    return value ? directoryMap(*value) : std::nullopt;
}

std::optional<QStringList> Tov::readNames(const QString& entry) {
    const std::optional<QJsonValue> value = our.urldata->cacheGet(entry);
    if (!value || !value->isArray()) return std::nullopt;
    QStringList names;
    for (const QJsonValue& name : value->toArray()) {
        // One element of another kind rejects the whole list, so a caller never gets a shortened
        // one; an empty array still gives an empty list.
        if (!name.isString()) return std::nullopt;
        names << name.toString();
    }
    return names;
}

std::optional<QString> Tov::readText(const QString& entry) {
    // Forced, so a stored text comes back whatever the age of its file.
    const std::optional<QJsonValue> value = our.urldata->cacheGet(entry, {.force = true});
    if (!value || !value->isString()) return std::nullopt;
    return value->toString();
}

// The result of cache() is dropped, so a refused or failed write shows only in the log.
void Tov::store(const QJsonValue& value, const QString& entry) {
    our.urldata->cache(value, entry);
}

void Tov::forget(const QString& entry) {
    our.urldata->cacheClear(entry);
}

} // namespace tov
