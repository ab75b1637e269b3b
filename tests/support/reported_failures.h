#pragma once

// A programming error that reaches a place where the event loop calls in is reported as the
// warning "WHERE failed: WHAT" (platform::reportFailure) and the app goes on. In a test it fails
// the running test function, unless that function says it expects it.
#include <QRegularExpression>
#include <QtTest>

namespace testing {

// A reported failure's text begins so. No place name holds a colon, so other warnings that say
// "failed:" do not count.
inline const QString reportedFailure = QStringLiteral("^[^:\\n]+ failed: ");

// Fails the running test function at every reported failure. QtTest forgets this when the
// function ends, so the fixtures call it as they are made and tests without one in init().
inline void failOnReportedFailures() {
    QTest::failOnWarning(QRegularExpression(reportedFailure));
}

// The running test function expects one reported failure whose error text matches `what` (a
// regular expression); it fails when none comes.
inline void expectReportedFailure(const QString& what) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(reportedFailure + what + "$"));
}

// Passes on as warnings of this process the failures that a child running the app reported on
// its console, so that they count as if reported here.
inline void passOnReportedFailures(const QByteArray& console) {
    const QRegularExpression reported(reportedFailure);
    for (const QByteArray& line : console.split('\n'))
        if (reported.match(QString::fromLocal8Bit(line)).hasMatch())
            qWarning("%s", line.constData());
}

} // namespace testing
