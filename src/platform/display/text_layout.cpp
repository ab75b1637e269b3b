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

QString cutToFit(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width) return text;
    static const QString dots = QStringLiteral("...");
    qsizetype low = 0, high = text.size(); // the longest fitting length lies in [low, high)
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width)
            low = mid;
        else
            high = mid;
    }
    return text.left(low) + dots;
}

} // namespace platform
