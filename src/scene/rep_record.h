#pragma once

// Reading the fields of a rep record as the screens show them.
#include <QJsonObject>
#include <QString>

namespace scene {

// A field of a rep record as text: a text as it is, a number written out, anything else (an
// absent field included) the empty text.
inline QString repText(const QJsonObject& rep, const QString& field) {
    const QJsonValue value = rep.value(field);
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 14);
    return value.toString();
}

} // namespace scene
