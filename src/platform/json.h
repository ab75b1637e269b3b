#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <optional>

namespace platform {

// JSON text of any value, a bare string or number included ("\"ABC\"", "3").
QByteArray jsonEncode(const QJsonValue& value);
// The value of a JSON text, or nothing when the text is not exactly one JSON value.
// Unlike QJsonDocument alone, a bare string, number, boolean or null is read too.
std::optional<QJsonValue> jsonDecode(const QByteArray& text);

} // namespace platform
