#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace platform {

// Breaks a text into lines no wider than width: lines break after blanks, hyphens, semicolons
// and commas, and at line breaks; a word wider than width stands alone on its line.
QStringList wrapText(const QString& text, const QFont& font, qreal width);
// The text itself when it fits into width, else its longest beginning that fits followed by "...".
// Only a beginning of a long text is measured, so that the cut takes no longer for a text of
// megabytes than for one a little wider than width.
QString cutToFit(const QString& text, const QFont& font, qreal width);
// The text's advance when it is at most limit; else a value above limit, the advance of a
// beginning of the text (a long text is not measured whole).
qreal advanceUpTo(const QString& text, const QFontMetricsF& metrics, qreal limit);

} // namespace platform
