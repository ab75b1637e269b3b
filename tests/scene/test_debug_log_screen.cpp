// The debug log screen, reached directly (nothing in the app leads to it): the log in a text
// box and the button that mails it.
#include "support/display_app.h"
#include "support/pixels.h"

#include "tov/scene_names.h"

#include "platform/display/scene_manager.h"
#include "platform/display/widget_kit.h"

#include <QGraphicsProxyWidget>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

const QColor green1(76, 217, 100);

bool enter(testing::DisplayApp& app) {
    if (!app.driver.waitForScene(tov::scenes::search)) return false;
    app.our().sceneManager->gotoScene(tov::scenes::debugLog);
    return app.driver.waitForScene(tov::scenes::debugLog);
}

// The screen's text box, nullptr when there is none.
QGraphicsProxyWidget* textBox(testing::DisplayApp& app) {
    platform::Group* view = app.our().sceneManager->view(tov::scenes::debugLog);
    if (!view) return nullptr;
    for (QGraphicsItem* item : view->childItems())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item)) return proxy;
    return nullptr;
}

QString shownLog(testing::DisplayApp& app) {
    return qobject_cast<QPlainTextEdit*>(textBox(app)->widget())->toPlainText();
}

// Adds text to "debug.log" in the documents folder, as the debug log writes it.
void appendToLog(testing::DisplayApp& app, const QByteArray& text) {
    QFile file(app.our().fileSystem.documentsPath("debug.log"));
    QVERIFY(file.open(QIODevice::Append));
    file.write(text);
}

platform::Widget* button(testing::DisplayApp& app) {
    return app.our().get("DEBUG_BUTTON");
}

} // namespace

class TestDebugLogScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // At the start-up debug level no log is written: an empty box and an empty mail.
    void showsTheButtonAboveAnEmptyLog() {
        testing::DisplayApp app;
        QVERIFY(enter(app));
        QVERIFY(app.our().get("BUT_BACK"));
        QVERIFY(button(app));
        QCOMPARE(app.driver.caption("DEBUG_BUTTON"), QString("Email Debug Log"));
        QVERIFY(button(app)->isEnabled());
        const QRectF at = app.driver.rect("DEBUG_BUTTON");
        QCOMPARE(at.center().x(), 160.0);
        QCOMPARE(at.top(), 0.0);
        QVERIFY(textBox(app));
        QCOMPARE(textBox(app)->sceneBoundingRect(), QRectF(0, 40, 320, 440));
        QCOMPARE(shownLog(app), QString());

        const QImage image = app.display.render(2);
        QVERIFY(testing::pixelsNear(image, at, 2, green1, 20) > 200);

        QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        QCOMPARE(app.native.mails.size(), size_t(1));
        QCOMPARE(app.native.mails[0].body, QString());
    }

    // The mail carries the log read on entry, whatever was logged since.
    void mailsTheLogReadOnEntry() {
        testing::DisplayApp app;
        appendToLog(app, "first line\nsecond line\n");
        QVERIFY(enter(app));
        QCOMPARE(shownLog(app), QString("first line\nsecond line\n"));
        appendToLog(app, "after entering\n");

        QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        QCOMPARE(app.native.mails.size(), size_t(1));
        const platform::MailMessage& mail = app.native.mails[0];
        QCOMPARE(mail.to, app.our().settings.contactDeveloper);
        QCOMPARE(mail.subject, QString("[TOVApp] Debug Log"));
        QCOMPARE(mail.body, QString("first line\nsecond line\n"));
        QVERIFY(mail.attachments.isEmpty());
    }

    // "Email sent" shows once the composer opened; without one the button stays for a retry.
    void oneMailPerEntry_data() {
        QTest::addColumn<bool>("canMail");
        QTest::newRow("composer opens") << true;
        QTest::newRow("no mail on the device") << false;
    }
    void oneMailPerEntry() {
        QFETCH(bool, canMail);
        testing::DisplayApp app;
        app.native.canMail = canMail;
        QVERIFY(enter(app));
        QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        QCOMPARE(app.driver.caption("DEBUG_BUTTON"),
                 canMail ? QString("Email sent") : QString("Email Debug Log"));
        QCOMPARE(button(app)->isEnabled(), !canMail);
        QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        QCOMPARE(app.native.mails.size(), size_t(canMail ? 1 : 2));

        // Leaving removes the button and the back button; coming back makes both anew.
        app.our().sceneManager->gotoScene(tov::scenes::myreps);
        QVERIFY(app.driver.waitForScene(tov::scenes::myreps));
        QVERIFY(!button(app));
        QVERIFY(!app.our().get("BUT_BACK"));
        QVERIFY(!textBox(app));
        app.our().sceneManager->gotoScene(tov::scenes::debugLog);
        QVERIFY(app.driver.waitForScene(tov::scenes::debugLog));
        QCOMPARE(app.driver.caption("DEBUG_BUTTON"), QString("Email Debug Log"));
        QVERIFY(button(app)->isEnabled());
        QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        QCOMPARE(app.native.mails.size(), size_t(canMail ? 2 : 3));
    }

    void backLeadsToTheSearchTab() {
        testing::DisplayApp app;
        QVERIFY(enter(app));
        QVERIFY(app.driver.tap("BUT_BACK"));
        QVERIFY(app.driver.waitForScene(tov::scenes::search));
        QVERIFY(!button(app));
    }

    void screenshots_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("sent");
        for (qreal scale : {1.0, 2.0})
            for (bool sent : {false, true})
                QTest::addRow("%s@%gx", sent ? "sent" : "entered", scale) << scale << sent;
    }
    void screenshots() {
        QFETCH(qreal, scale);
        QFETCH(bool, sent);
        testing::DisplayApp app(testing::testSettings(), {}, scale);
        appendToLog(app, "a line of the log\nanother line\n");
        QVERIFY(enter(app));
        if (sent) QVERIFY(app.driver.tap("DEBUG_BUTTON"));
        const QString name =
            QString("debug_log_%1@%2x.png").arg(sent ? "sent" : "entered").arg(scale);
        // The log's lines drawn dark in the text box; the button's caption as it stands.
        const QImage shot(app.driver.screenshot(name, scale));
        QVERIFY(testing::pixelsNear(shot, QRectF(0, 42, 160, 30), scale, Qt::black, 80) > 30);
        QCOMPARE(app.driver.caption("DEBUG_BUTTON"),
                 sent ? QString("Email sent") : QString("Email Debug Log"));
        // Once sent, the button is disabled and drawn faded: no full green1 is left.
        const int green = testing::pixelsNear(shot, app.driver.rect("DEBUG_BUTTON"), scale,
                                              QColor(76, 217, 100), 20);
        QVERIFY2(sent ? green == 0 : green > 50, qPrintable(QString::number(green)));
    }
};

QTEST_MAIN(TestDebugLogScreen)
#include "test_debug_log_screen.moc"
