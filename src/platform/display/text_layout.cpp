#include "text_layout.h"

#include <QFontMetricsF>

namespace platform {

namespace {
bool isBreak(QChar c) {
    return c.isSpace() || c == '-' || c == ';' || c == ',';
}

// Words each with the break characters that follow them.
QStringList tokens(const QString& paragraph) {
    QStringList out;
    QString current;
    for (int i = 0; i < paragraph.size(); ++i) {
        current += paragraph[i];
        const bool endsToken =
            isBreak(paragraph[i]) && (i + 1 == paragraph.size() || !isBreak(paragraph[i + 1]));
        if (endsToken) {
            out << current;
            current.clear();
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}

QString trimmedRight(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].isSpace())
        --end;
    return s.left(end);
}
} // namespace

QStringList wrapText(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& token : tokens(paragraph)) {
            const QString candidate = line + token;
            if (line.isEmpty() || metrics.horizontalAdvance(trimmedRight(candidate)) <= width) {
                line = candidate;
            } else {
                lines << trimmedRight(line);
                line = token;
            }
        }
        lines << trimmedRight(line);
    }
    return lines;
}

namespace {
// The length of the first beginning measured; each next one is Growth times longer.
constexpr qsizetype FirstMeasure = 128;
constexpr qsizetype Growth = 4;

struct Beginning {
    qsizetype length;
    qreal advance;
};

// The shortest beginning of text, of the lengths measured, that is wider than width (never
// splitting a surrogate pair), or else the whole text, with its advance.
Beginning measuredBeginning(const QString& text, const QFontMetricsF& metrics, qreal width) {
    for (qsizetype n = FirstMeasure; n < text.size(); n *= Growth) {
        if (text[n - 1].isHighSurrogate()) ++n;
        const qreal advance = metrics.horizontalAdvance(text.left(n));
        if (advance > width) return {n, advance};
    }
    return {text.size(), metrics.horizontalAdvance(text)};
}
} // namespace

qreal advanceUpTo(const QString& text, const QFontMetricsF& metrics, qreal limit) {
    return measuredBeginning(text, metrics, limit).advance;
}

QString cutToFit(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const Beginning wide = measuredBeginning(text, metrics, width);
    if (wide.advance <= width) return text;
    static const QString dots = QStringLiteral("...");
    // The longest fitting length lies in [low, high): that beginning alone is too wide already.
    qsizetype low = 0, high = wide.length;
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width)
            low = mid;
        else
            high = mid;
    }
    // A character outside the basic plane is kept whole or not at all.
    if (low > 0 && text[low - 1].isHighSurrogate()) --low;
    return text.left(low) + dots;
}

} // namespace platform
