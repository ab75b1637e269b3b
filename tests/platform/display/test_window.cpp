// The window's size: the largest of scale 2 or 1 at which the content fits the screen. CTest
// runs this on the offscreen platform with the screens of tests/support/screens.json, whose
// windows have a frame of 2 pixels a side.
#include "app/config.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "support/reported_failures.h"
#include "support/skips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <optional>

// Inside the namespace: a global Display from the windowing headers would clash.
namespace platform {

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testing::failOnReportedFailures(); }

    void fittingSize_data() {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        const QSizeF app(320, 480);
        const QSize once(320, 480), twice(640, 960);
        QTest::newRow("1366x768 laptop") << app << QSize(1366, 768) << once;
        QTest::newRow("1366x768 less panel and title") << app << QSize(1366, 708) << once;
        QTest::newRow("1280x800 laptop") << app << QSize(1280, 800) << once;
        QTest::newRow("1280x1024") << app << QSize(1280, 1024) << twice;
        QTest::newRow("1920x1080") << app << QSize(1920, 1080) << twice;
        QTest::newRow("2560x1440: never above 2") << app << QSize(2560, 1440) << twice;
        QTest::newRow("exactly twice") << app << twice << twice;
        QTest::newRow("a pixel too short") << app << QSize(640, 959) << once;
        QTest::newRow("a pixel too narrow") << app << QSize(639, 960) << once;
        QTest::newRow("tall and narrow") << app << QSize(600, 2000) << once;
        QTest::newRow("smaller than the content: still 1") << app << QSize(300, 400) << once;
        QTest::newRow("no area known: 1") << app << QSize() << once;
        QTest::newRow("other content") << QSizeF(200, 100) << QSize(400, 200) << QSize(400, 200);
    }
    void fittingSize() {
        QFETCH(QSizeF, content);
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(DisplayView::fittingSize(content, available), expected);
    }

    // A real window on each configured screen: its size, the display's content scale (which
    // picks the "@2x" pictures) and, once shown, its frame inside the screen's available area.
    // With no screen named it opens on the primary one (the first configured).
    void windowOnEachScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("scale");
        QTest::newRow("1920x1080") << "desktop" << 2;
        QTest::newRow("1366x768") << "laptop" << 1;
        QTest::newRow("1280x800") << "wide laptop" << 1;
        QTest::newRow("1280x1024") << "square" << 2;
        QTest::newRow("640x960: no room for the frame") << "twice the content" << 1;
        QTest::newRow("none named: the primary, 1920x1080") << "" << 2;
    }
    void windowOnEachScreen() {
        QFETCH(QString, screen);
        QFETCH(int, scale);
        const QString name = screen.isEmpty() ? "desktop" : screen;
        QScreen* on = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == name) on = s;
        if (!on || QGuiApplication::primaryScreen()->name() != "desktop")
            TOV_SKIP("not the configured screens: run under CTest, which configures them");

        ManualClock clock;
        Display display(clock, config::contentArea());
        std::optional<DisplayView> view;
        if (screen.isEmpty())
            view.emplace(display);
        else
            view.emplace(display, on);
        QCOMPARE(view->size(), QSize(320 * scale, 480 * scale));
        QCOMPARE(display.contentScale(), qreal(scale));

        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*view));
        QCOMPARE(view->screen(), on);
        const QRect frame = view->frameGeometry();
        QVERIFY2(on->availableGeometry().contains(frame),
                 qPrintable(QString("%1x%2").arg(frame.width()).arg(frame.height())));
    }
};

} // namespace platform

TOV_TEST_MAIN(platform::TestWindow)
#include "test_window.moc"
