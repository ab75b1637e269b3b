// The caption cut and the bounded measure that the widgets draw their captions with, checked
// against what the cut means: the text itself when it fits, else its longest beginning that
// fits followed by "...".
#include "platform/display/display.h"
#include "platform/display/text_layout.h"
#include "support/reported_failures.h"

#include <QtTest>

namespace {

QFont font() {
    return platform::Display::font(18);
}

qreal advance(const QString& text) {
    return QFontMetricsF(font()).horizontalAdvance(text);
}

// Words repeated to the given length.
QString words(qsizetype length) {
    QString text;
    while (text.size() < length)
        text += "Maximiliana Bartholomew-Featherstonehaugh ";
    text.truncate(length);
    return text;
}

// The length of the text's beginning that ends after the character at i, a surrogate pair
// counted as one character.
qsizetype nextEnd(const QString& text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() ? i + 2 : i + 1;
}

} // namespace

class TestTextLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::failOnReportedFailures(); }

    void cutToFitKeepsTheLongestBeginningThatFits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("cut");
        const QString name = "Alexandra Montgomery-Featherstonehaugh";
        QTest::newRow("fits") << "Phoenix" << 200.0 << false;
        QTest::newRow("empty") << "" << 10.0 << false;
        QTest::newRow("exactly as wide") << name << advance(name) << false;
        QTest::newRow("half a point too wide") << name << advance(name) - 0.5 << true;
        QTest::newRow("a long name") << name << 160.0 << true;
        // A first measured beginning that fits, a longer one that does not.
        const QString narrowStart = QString(127, 'i') + QString(1000, 'W');
        QTest::newRow("a narrow start") << narrowStart << advance(QString(127, 'i')) + 30 << true;
        // Only the whole tells whether the text fits: its characters take no room after the
        // first few.
        const QString zeroWidth = "Ada" + QString(20000, QChar(0x200B));
        QTest::newRow("zero-width characters, fitting") << zeroWidth << advance("Ada") + 5 << false;
        QTest::newRow("zero-width characters, too wide")
            << "Ada Quill" + QString(20000, QChar(0x200B)) << advance("Ada") + 5 << true;
        // Characters outside the basic plane are two UTF-16 units each; the width lies between
        // the beginning that ends inside the first pair and the one that ends after it.
        QString pairs;
        for (int i = 0; i < 100; ++i)
            pairs += QString::fromUcs4(U"a\U0001F600");
        const qreal inside = advance(pairs.left(2) + "..."), after = advance(pairs.left(3) + "...");
        QTest::newRow("characters outside the basic plane")
            << pairs << (inside + after) / 2 << true;
        QTest::newRow("narrower than the dots") << name << 5.0 << true;
        QTest::newRow("ten megabytes") << words(10'000'000) << 160.0 << true;
    }
    void cutToFitKeepsTheLongestBeginningThatFits() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(bool, cut);
        const QString shown = platform::cutToFit(text, font(), width);
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY(shown.endsWith("..."));
        const QString kept = shown.chopped(3);
        QVERIFY(text.startsWith(kept));
        QVERIFY(kept.isEmpty() || !kept.back().isHighSurrogate());
        // It fits (only an empty beginning may not: the dots alone are shown then), and one
        // more character would not.
        if (!kept.isEmpty()) QVERIFY(advance(shown) <= width);
        QVERIFY(advance(text.left(nextEnd(text, kept.size())) + "...") > width);
    }

    // A text of megabytes is cut as its beginning is: only that much is measured.
    void aLongTextIsCutAsItsBeginning() {
        const QString long_ = words(10'000'000);
        QCOMPARE(platform::cutToFit(long_, font(), 160),
                 platform::cutToFit(long_.left(1000), font(), 160));
    }

    void advanceUpToIsExactWithinItsLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<bool>("within");
        QTest::newRow("short, within") << "Phoenix" << 200.0 << true;
        QTest::newRow("short, beyond") << "Phoenix" << 20.0 << false;
        QTest::newRow("long, within") << words(2000) << advance(words(2000)) + 1 << true;
        QTest::newRow("long, beyond") << words(2000) << 300.0 << false;
        QTest::newRow("ten megabytes, beyond") << words(10'000'000) << 300.0 << false;
    }
    // Within the limit the text is measured whole; beyond it, only as far as needed.
    void advanceUpToIsExactWithinItsLimit() {
        QFETCH(QString, text);
        QFETCH(qreal, limit);
        QFETCH(bool, within);
        const qreal measured = platform::advanceUpTo(text, QFontMetricsF(font()), limit);
        if (within)
            QCOMPARE(measured, advance(text));
        else
            QVERIFY(measured > limit);
    }
};

QTEST_MAIN(TestTextLayout)
#include "test_text_layout.moc"
