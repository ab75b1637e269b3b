// Value tests, sorted and shuffled lists.
#include "utils.h"

#include "tov/app_context.h"
#include "tov/errors.h"

#include "platform/display/list.h"
#include "platform/display/widget_kit.h"

#include <QDebug>

#include <algorithm>

namespace tov {

// A number has content even when it is 0, while strings, arrays and objects are judged by length.
// A bool breaks out of the switch, is logged with the caller's source location, and then answers
// with its own value, so false counts as empty.
bool Utils::notEmpty(const QJsonValue& value, std::source_location caller) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return false;
    case QJsonValue::Double:
        return true;
    case QJsonValue::String:
        return !value.toString().toUtf8().isEmpty();
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    case QJsonValue::Bool:
        break;
    }
    bugx("warning: probably shouldn't get here!", {}, caller);
    return value.toBool();
}

int Utils::tableSize(const QJsonValue& table) {
    TOV_REQUIRE(isTable(table), "You must pass in a table");
    return table.isObject() ? int(table.toObject().size()) : int(table.toArray().size());
}

bool Utils::texists(const QJsonValue& table, const std::optional<QString>& key) {
    TOV_REQUIRE(isTable(table), "You must pass in a table");
    TOV_REQUIRE(key.has_value(), "You must pass in a key");
    return true;
}

// Compares the UTF-8 bytes after folding A to Z, so "apple" sorts before "Zoo" and a prefix before
// the longer text. Letters outside ASCII are not folded.
bool Utils::lessCaseInsensitive(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The uchar casts matter where char is signed: the first byte of "é" is 0xC3, which would be
    // negative and sort before "a" instead of after "z".
    return std::lexicographical_compare(
        x.begin(), x.end(), y.begin(), y.end(),
        [&](char p, char q) { return uchar(lower(p)) < uchar(lower(q)); });
}

// A caller's compare must be a strict ordering, as std::sort demands. Keys that differ only in
// ASCII case are equal to the default one, so their relative order is not fixed.
QStringList Utils::getSortedKeys(const QJsonObject& table, KeyCompare compare) {
    QStringList keys = table.keys();
    std::sort(keys.begin(), keys.end(), compare ? compare : KeyCompare(lessCaseInsensitive));
    return keys;
}

QJsonArray Utils::getSortedValues(const QJsonValue& table, ValueCompare compare) {
    TOV_REQUIRE(isTable(table), "Need a table");
    std::vector<QJsonValue> values;
    if (table.isObject()) {
        for (const QJsonValue& v : table.toObject())
            values.push_back(v);
    } else {
        for (const QJsonValue& v : table.toArray())
            values.push_back(v);
    }
    // The first value alone picks the default order. In [3, "x", -1] it is a number, so "x" reads
    // as 0 and the result is -1, "x", 3. With a string in front, values that are not strings read
    // as empty text and come first.
    if (!compare) {
        if (!values.empty() && values.front().isString())
            compare = [](const QJsonValue& a, const QJsonValue& b) {
                return lessCaseInsensitive(a.toString(), b.toString());
            };
        else
            compare = [](const QJsonValue& a, const QJsonValue& b) {
                return a.toDouble() < b.toDouble();
            };
    }
    std::sort(values.begin(), values.end(), compare);
    QJsonArray sorted;
    for (const QJsonValue& v : values)
        sorted.append(v);
    return sorted;
}

bool Utils::foreachSorted(const QJsonObject& table,
                          const std::function<void(const QString&, const QJsonValue&)>& visit,
                          KeyCompare compare) {
    TOV_REQUIRE(bool(visit), "Need a function");
    for (const QString& key : getSortedKeys(table, std::move(compare)))
        visit(key, table.value(key));
    return true;
}

// The list itself must be given, but it may be empty, and names without a widget are skipped.
void Utils::destroyNamedWidgets(const DestroyNamedWidgetsArgs& args) {
    TOV_REQUIRE(args.names.has_value(), "Need a list of widget names, like {\"WINDOW_MAIN\"}");
    for (const QString& name : *args.names) {
        if (!our.get(name)) continue;
        bugx("destroying widget " + name);
        our.GUI->destroy(name);
    }
}

// Positions count from 1, so a match in rows[2] gives 3, and the first match wins when ids repeat.
// No GUI, no such list, no rows and an unknown id all give nullopt.
std::optional<int> Utils::findListItem(const QString& listName, const QString& id) const {
    const auto* list = our.GUI ? our.GUI->get<platform::ListWidget>(listName) : nullptr;
    if (!list || !list->rows()) return std::nullopt;
    const auto& rows = list->rows()->rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return int(i) + 1;
    return std::nullopt;
}

// Reads each byte as one Latin-1 character, so 0xE9 becomes the two bytes 0xC3 0xA9. Input that is
// already UTF-8 would be encoded a second time.
QByteArray Utils::utf8_encode(const QByteArray& latin1) {
    return QString::fromLatin1(latin1).toUtf8();
}

bool Utils::hello() {
    qInfo().noquote() << "hello from UTILS object";
    return true;
}

} // namespace tov
