#pragma once

// A test that skipped a part of itself ends with the code that CTest counts as a skip
// (TOV_TEST_SKIP_CODE, the tests' SKIP_RETURN_CODE), unless something in it failed: a failure
// is never hidden behind a skip. To use it: include this header, skip with TOV_SKIP where QSKIP
// would stand, and end the file with TOV_TEST_MAIN (or TOV_TEST_GUILESS_MAIN) in place of
// QTEST_MAIN; a main of its own returns testing::exitCodeOf(QTest::qExec(...)).
#include <QtTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace testing {

// How many times this run has skipped.
inline int& skipsNoted() {
    static int count = 0;
    return count;
}

// The exit code of a run whose QTest::qExec gave `failures`: 1 when something failed, else the
// skip code when something skipped, else 0.
inline int exitCodeOf(int failures) {
    if (failures != 0) return 1;
    return skipsNoted() > 0 ? TOV_TEST_SKIP_CODE : 0;
}

// The application QTEST_MAIN would make for the libraries the test links.
#if defined(QT_WIDGETS_LIB)
using TestApplication = QApplication;
#elif defined(QT_GUI_LIB)
using TestApplication = QGuiApplication;
#else
using TestApplication = QCoreApplication;
#endif

// Runs the test object's functions as QTEST_MAIN does (no initMain) and gives exitCodeOf the
// result.
template <class Application, class Test> int runTests(int argc, char* argv[]) {
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return exitCodeOf(QTest::qExec(&test, argc, argv));
}

} // namespace testing

// QSKIP, noted for the exit code.
#define TOV_SKIP(message)                                                                          \
    do {                                                                                           \
        ++::testing::skipsNoted();                                                                 \
        QSKIP(message);                                                                            \
    } while (false)

#define TOV_TEST_MAIN(Test)                                                                        \
    int main(int argc, char* argv[]) {                                                             \
        return ::testing::runTests<::testing::TestApplication, Test>(argc, argv);                  \
    }
#define TOV_TEST_GUILESS_MAIN(Test)                                                                \
    int main(int argc, char* argv[]) {                                                             \
        return ::testing::runTests<QCoreApplication, Test>(argc, argv);                            \
    }
