#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Lower-case hexadecimal MD5 digest of the UTF-8 bytes of a text.
QString md5Hex(const QString& text);
// A random version-4 UUID from the system's random source: upper-case hexadecimal in groups
// of 8, 4, 4, 4 and 12 joined by "-".
QString uuid4();
// Percent-encoding of a text for use inside one URL segment: every UTF-8 byte but ASCII
// letters, digits and "_" is escaped.
QString urlEscape(const QString& text);
// Splits on a literal separator; empty pieces count.
QStringList splitLiteral(const QString& text, const QString& separator);

} // namespace platform
