// The platform core: timers on the manual clock, JSON of scalars, digests and identifiers,
// HTTP answers held and released.
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "support/reported_failures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::failOnReportedFailures(); }

    void timerTicksUntilItsLastIteration() {
        ManualClock clock;
        QList<int> ticks;
        Timer timer(clock, 100, 3, [&](int n) { ticks << n; });
        clock.advance(99);
        QVERIFY(ticks.isEmpty());
        clock.advance(1);
        QCOMPARE(ticks, QList<int>{1});
        clock.advance(1000);
        QCOMPARE(ticks, (QList<int>{1, 2, 3}));
        QVERIFY(!timer.isActive());
        QCOMPARE(clock.pending(), std::size_t(0));
    }

    void pauseKeepsCountAndTimeLeft() {
        ManualClock clock;
        int count = 0;
        Timer timer(clock, 100, 0, [&](int n) { count = n; });
        clock.advance(250); // ticks at 100 and 200, 50 ms into the third delay
        QCOMPARE(count, 2);
        timer.pause();
        clock.advance(1000);
        QCOMPARE(count, 2);
        timer.resume();
        clock.advance(49);
        QCOMPARE(count, 2);
        clock.advance(1);
        QCOMPARE(count, 3);
        QCOMPARE(timer.count(), 3);
    }

    void cancelAndDestroyFromInsideTheTick() {
        ManualClock clock;
        int ticks = 0;
        std::unique_ptr<Timer> timer;
        timer = std::make_unique<Timer>(clock, 10, 0, [&](int) {
            ++ticks;
            timer.reset();
        });
        clock.advance(100);
        QCOMPARE(ticks, 1);

        int other = 0;
        Timer cancelled(clock, 10, 0, [&](int n) {
            other = n;
            if (n == 2) cancelled.cancel();
        });
        clock.advance(100);
        QCOMPARE(other, 2);
        QVERIFY(!cancelled.isActive());
    }

    void manualClockRunsCallsInTimeOrder() {
        ManualClock clock(1000);
        QStringList order;
        clock.schedule(20, [&] { order << "b"; });
        clock.schedule(10, [&] { order << "a"; });
        const auto id = clock.schedule(15, [&] { order << "never"; });
        clock.schedule(20, [&] { order << "c"; });
        clock.cancel(id);
        clock.advance(2500);
        QCOMPARE(order, (QStringList{"a", "b", "c"}));
        QCOMPARE(clock.nowSeconds(), qint64(1002));
    }

    void realTimerFiresOnTheEventLoop() {
        RealClock clock;
        int ticks = 0;
        Timer timer(clock, 5, 2, [&](int n) { ticks = n; });
        QTRY_COMPARE(ticks, 2);
    }

    void dispatcherCallsListenersOfTheExactNameInOrder() {
        struct Event {
            QString name;
        };
        Dispatcher<Event> dispatcher;
        QStringList calls;
        dispatcher.listen("urldata.got.x", [&](const Event&) { calls << "first"; });
        dispatcher.listen("urldata.got.x", [&](const Event&) { calls << "second"; });
        dispatcher.listen("urldata.got.xy", [&](const Event&) { calls << "other"; });
        dispatcher.dispatch({"urldata.got.x"});
        QCOMPARE(calls, (QStringList{"first", "second"}));
    }

    void jsonRoundTrip_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("string") << QJsonValue("something simple")
                                << QByteArray("\"something simple\"");
        QTest::newRow("number") << QJsonValue(3.5) << QByteArray("3.5");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"x", "y"}, {"foo", "moo"}})
                                << QByteArray(R"({"foo":"moo","x":"y"})");
        QTest::newRow("array") << QJsonValue(QJsonArray{1, "a"}) << QByteArray(R"([1,"a"])");
    }
    void jsonRoundTrip() {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, text);
        QCOMPARE(jsonEncode(value), text);
        QCOMPARE(jsonDecode(text), std::optional<QJsonValue>(value));
    }

    void jsonRejectsWhatIsNotOneValue_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("prose") << QByteArray("this is not json");
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("two values") << QByteArray(R"("a"],["b")");
    }
    void jsonRejectsWhatIsNotOneValue() {
        QFETCH(QByteArray, text);
        QVERIFY(!jsonDecode(text).has_value());
    }

    void digestsIdentifiersAndEscapes() {
        QCOMPARE(md5Hex("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
        const QRegularExpression form(
            "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
        const QString a = uuid4();
        QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != uuid4());
        QCOMPARE(urlEscape("Beta Home & Co."), QString("Beta%20Home%20%26%20Co%2E"));
        QCOMPARE(urlEscape("a-b_c~d.é"), QString("a%2Db_c%7Ed%2E%C3%A9"));
        QCOMPARE(urlEscape("a/b?c#d"), QString("a%2Fb%3Fc%23d"));
    }

    // Answers that complete during a hold reach their callbacks only after the release, in
    // the order they completed and not inside the release itself; later ones queue behind.
    void heldAnswersFollowTheReleaseInOrder() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int answered = 0;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&answered, socket] {
                const QByteArray path = socket->readAll().split(' ').value(1);
                socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(path.size()) + "\r\n\r\n" + path);
                socket->disconnectFromHost();
                ++answered;
            });
        });
        const QString base = QString("http://127.0.0.1:%1").arg(server.serverPort());
        Http http;
        QStringList bodies;
        const auto get = [&](const QString& path) {
            http.get(base + path, [&](const HttpCompletion& c) { bodies << c.body; });
        };
        http.hold();
        get("/first");
        QTRY_COMPARE(answered, 1);
        get("/second");
        QTRY_COMPARE(answered, 2);
        // Long enough for the client to have read both answers.
        QTest::qWait(100);
        QVERIFY(bodies.isEmpty());
        http.release();
        get("/third");
        QVERIFY(bodies.isEmpty());
        QTRY_COMPARE(bodies, (QStringList{"/first", "/second", "/third"}));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
