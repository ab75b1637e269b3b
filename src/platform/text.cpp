/*
 * Small stateless text helpers over Qt's hashing, UUID, percent-encoding and splitting.
 */
#include "text.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUuid>

namespace platform {

QString md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString uuid4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// "a-b_c d" becomes "a%2Db_c%20d".
QString urlEscape(const QString& text) {
    // "_" is the only mark kept: "-", "." and "~" are escaped too.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "_", "-.~"));
}

// "a,,b" split on "," gives "a", "" and "b".
QStringList splitLiteral(const QString& text, const QString& separator) {
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace platform
