#pragma once

// The display scales a test of the look runs at, as rows of a test's data.
#include <QtTest>

namespace testing {

// Adds the column "scale" with the rows "1x" and "2x".
inline void addScaleRows() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

} // namespace testing
