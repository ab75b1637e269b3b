#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// Breaks a text into lines no wider than width: lines break after blanks, hyphens, semicolons
// and commas, and at line breaks; a word wider than width stands alone on its line.
QStringList wrapText(const QString& text, const QFont& font, qreal width);
// The text itself when it fits into width, else its longest beginning that fits followed by "...".
QString cutToFit(const QString& text, const QFont& font, qreal width);

} // namespace platform
