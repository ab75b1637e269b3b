// The platform core: timers on the manual clock, JSON of scalars, digests and identifiers,
// HTTP answers held and released, the redirects a request follows and the bound on its
// transfer (against loopback directories under two host names, one of them over HTTPS).
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/network_policy.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "support/canned_server.h"
#include "support/directory_process.h"
#include "support/reported_failures.h"
#include "support/test_authority.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace platform;

namespace {

// The signature query the app adds to every API request: it must reach no other host.
const QString signature = "?api_user=primary&identifier=device-7&xid=0123456789abcdef";

// What an Http request ended with, once it ended (10 s at most).
HttpCompletion completionOf(Http& http, const QString& url) {
    std::optional<HttpCompletion> done;
    http.get(url, [&](const HttpCompletion& c) { done = c; });
    if (!QTest::qWaitFor([&] { return done.has_value(); }, 10000))
        return {.isError = true, .errorText = "no completion in 10 s"};
    return *done;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

    TestAuthority authority;
    // The request's own host, the same host on another port, another host name of this
    // machine on a port of its own and on the request's own port, and the request's host
    // over HTTPS on a port of its own.
    DirectoryProcess home, otherPort, otherHost, samePortHost, secure;
    inline static const QStringList names = {"home", "otherPort", "otherHost", "samePortHost",
                                             "secure"};

    DirectoryProcess& named(const QString& name) {
        return name == "home"           ? home
               : name == "otherPort"    ? otherPort
               : name == "otherHost"    ? otherHost
               : name == "samePortHost" ? samePortHost
                                        : secure;
    }
    // A location with "@NAME" for the site root of the directory of that name.
    QString located(QString location) {
        for (const QString& name : names)
            location.replace('@' + name, named(name).siteRoot());
        return location;
    }
    // How many requests each directory got, as "NAME: N"; with `reached`, how many it got
    // when each request reached the directory named.
    QStringList requestCounts(std::optional<QStringList> reached = std::nullopt) {
        QStringList counts;
        for (const QString& name : names)
            counts << QString("%1: %2").arg(name).arg(reached ? reached->count(name)
                                                              : named(name).requests().size());
        return counts;
    }
private slots:
    void initTestCase() {
        QVERIFY2(authority.isValid(), qPrintable(authority.error()));
        const auto certificate = authority.issue();
        QVERIFY2(certificate, qPrintable(authority.error()));
        // This process trusts the test's authority, as a device trusts its directory's.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(authority.certificateFile());
        QSslConfiguration::setDefaultConfiguration(trusting);
        // Home on a port that is free on the other host too (another process may hold it).
        for (int tries = 0; tries < 5 && !samePortHost.port(); ++tries) {
            QVERIFY(home.start());
            samePortHost.start({"--host", "127.0.0.2", "--port", QString::number(home.port())});
        }
        QCOMPARE(samePortHost.port(), home.port());
        QVERIFY(otherPort.start());
        QVERIFY(otherHost.start({"--host", "127.0.0.2"}));
        QVERIFY(secure.startTls(*certificate));
    }
    void init() {
        testing::failOnReportedFailures();
        for (const QString& name : names)
            QVERIFY(named(name).reset());
    }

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

    // The rule for one hop; the address the request was sent to is http://h.test/a unless
    // the row says otherwise.
    void redirectRule_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("current"); // the last address followed; empty: the original
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal"); // empty: followed
        const QString h = "http://h.test/a";
        QTest::newRow("same host, another path") << h << ""
                                                 << "http://h.test/b?q=1"
                                                 << "";
        QTest::newRow("host in capitals") << h << ""
                                          << "http://H.TEST/b"
                                          << "";
        QTest::newRow("the default port written out") << h << ""
                                                      << "http://h.test:80/b"
                                                      << "";
        QTest::newRow("up to https, its default port") << h << ""
                                                       << "https://h.test/b"
                                                       << "";
        QTest::newRow("up to https, a port of its own") << "http://h.test:8080/a"
                                                        << ""
                                                        << "https://h.test:8443/b"
                                                        << "";
        QTest::newRow("https to https") << "https://h.test/a"
                                        << ""
                                        << "https://h.test/b"
                                        << "";
        QTest::newRow("another host") << h << ""
                                      << "http://evil.test/a?xid=1"
                                      << "Refused a redirect to evil.test: another host";
        QTest::newRow("a subdomain") << h << ""
                                     << "http://api.h.test/a"
                                     << "Refused a redirect to api.h.test: another host";
        QTest::newRow("another name of the same machine")
            << "http://127.0.0.1:8080/a"
            << ""
            << "http://localhost:8080/a"
            << "Refused a redirect to localhost:8080: another host";
        QTest::newRow("another port") << h << ""
                                      << "http://h.test:8080/a"
                                      << "Refused a redirect to h.test:8080: another port";
        QTest::newRow("https to another port") << "https://h.test/a"
                                               << ""
                                               << "https://h.test:8443/a"
                                               << "Refused a redirect to h.test:8443: another port";
        QTest::newRow("down to http") << "https://h.test/a"
                                      << ""
                                      << "http://h.test/a"
                                      << "Refused a redirect to h.test: from https down to http";
        QTest::newRow("down to http after an earlier step up")
            << h << "https://h.test/b"
            << "http://h.test/c"
            << "Refused a redirect to h.test: from https down to http";
        QTest::newRow("another scheme") << h << ""
                                        << "ftp://h.test/a"
                                        << "Refused a redirect to h.test: not an http or https "
                                           "address";
        QTest::newRow("no host") << h << ""
                                 << "file:///etc/passwd"
                                 << "Refused a redirect to no host: not an http or https address";
    }
    void redirectRule() {
        QFETCH(QString, original);
        QFETCH(QString, current);
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        QCOMPARE(redirectRefusal(QUrl(original), QUrl(current.isEmpty() ? original : current),
                                 QUrl(target)),
                 refusal);
    }

    // A request to the home directory answered with a redirect: followed only where the rule
    // allows it, and a refused one reaches nothing and ends as a failed request that says
    // why, naming the host it refused, never the address with its signature.
    void redirectsOfARequest_data() {
        QTest::addColumn<QString>("from");     // the directory asked
        QTest::addColumn<QString>("location"); // "@NAME": that directory's site root
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reached"); // the directory that answers; empty: none
        QTest::addColumn<QString>("refusal"); // the error's whole text
        const auto refused = [](const DirectoryProcess& to, const char* why) {
            return QString("Refused a redirect to %1:%2: %3")
                .arg(to.host())
                .arg(to.port())
                .arg(why);
        };
        QTest::newRow("same host") << "home"
                                   << "@home{request}" << 302 << "home"
                                   << "";
        QTest::newRow("same host, a path alone") << "home"
                                                 << "{request}" << 301 << "home"
                                                 << "";
        QTest::newRow("up to https on its own port") << "home"
                                                     << "@secure{request}" << 307 << "secure"
                                                     << "";
        QTest::newRow("another host")
            << "home"
            << "@otherHost{request}" << 302 << "" << refused(otherHost, "another host");
        QTest::newRow("another host, 308")
            << "home"
            << "@otherHost{request}" << 308 << "" << refused(otherHost, "another host");
        // Only the host tells this one from the request's own directory.
        QTest::newRow("another host on the same port")
            << "home"
            << "@samePortHost{request}" << 302 << "" << refused(samePortHost, "another host");
        QTest::newRow("another port")
            << "home"
            << "@otherPort{request}" << 302 << "" << refused(otherPort, "another port");
        QTest::newRow("down to http")
            << "secure"
            << "@home{request}" << 302 << "" << refused(home, "from https down to http");
    }
    void redirectsOfARequest() {
        QFETCH(QString, from);
        QFETCH(QString, location);
        QFETCH(int, status);
        QFETCH(QString, reached);
        QFETCH(QString, refusal);
        DirectoryProcess& asked = named(from);
        QVERIFY(asked.redirect("companies", located(location), status, 1));
        Http http;
        const HttpCompletion c = completionOf(http, asked.apiBase() + "companies" + signature);

        QCOMPARE(c.url, asked.apiBase() + "companies" + signature);
        // The directory asked logs the redirect it sent; the one that answers, its answer.
        QCOMPARE(requestCounts(), requestCounts(QStringList{from, reached}));
        if (!reached.isEmpty()) {
            QVERIFY2(!c.isError, qPrintable(c.errorText));
            QCOMPARE(c.status, 200);
            QCOMPARE(c.body, QByteArray(R"({"error":"invalid signature"})"));
            return;
        }
        QVERIFY(c.isError);
        QVERIFY(c.body.isEmpty());
        QCOMPARE(c.errorText, refusal);
        for (const char* secret : {"companies", "identifier", "xid", "?"})
            QVERIFY2(!c.errorText.contains(secret), qPrintable(c.errorText));
    }

    // Each hop of a chain is judged against the hop before it as well as the request: home's
    // "companies" sent on to the country list, on home or another directory, and that sent on
    // once more, refused only for where the first hop led.
    void aChainIsJudgedHopByHop_data() {
        QTest::addColumn<QString>("via");    // the directory of the country list
        QTest::addColumn<QString>("second"); // where it sends the country list on to
        QTest::addColumn<QString>("refusal");
        QTest::newRow("on the request's host, then to another host")
            << "home"
            << "@otherHost{request}"
            << QString("Refused a redirect to 127.0.0.2:%1: another host").arg(otherHost.port());
        // The last hop would be allowed from the request itself: http, its host, its port.
        QTest::newRow("up to https, then down to the request's own http")
            << "secure"
            << "@home{request}"
            << QString("Refused a redirect to 127.0.0.1:%1: from https down to http")
                   .arg(home.port());
    }
    void aChainIsJudgedHopByHop() {
        QFETCH(QString, via);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        QVERIFY(home.redirect("companies",
                              located('@' + via + "/tov/api/location/country/list" + signature)));
        QVERIFY(named(via).redirect("location/", located(second)));
        Http http;
        const HttpCompletion c = completionOf(http, home.apiBase() + "companies" + signature);
        QVERIFY(c.isError);
        QCOMPARE(c.errorText, refusal);
        QCOMPARE(requestCounts(), requestCounts(QStringList{"home", via}));
    }

    // An answer that never goes silent but never ends fails at the bound on the whole
    // transfer, as a silent one fails at the time-out.
    void aTrickleEndsAtTheBound() {
        QVERIFY(home.fault("companies", "trickle", 100)); // a 29-byte answer: about 3 s
        Http http;
        http.setTransferBoundMs(300);
        const HttpCompletion c = completionOf(http, home.apiBase() + "companies");
        QVERIFY(c.isError);
        QVERIFY(c.body.isEmpty());
        QCOMPARE(c.errorText, QString("No whole answer within 0.3 s"));
    }

    // A reply is an answer when it came whole, or when its status is the failure, whose body
    // is read as it came. Any other transfer that fails, after its status line too, is a
    // failed request with no body, and it ends by itself: here the server holds every
    // connection it does not close, and the time-out of silence is 30 s.
    void aTransferThatFailsAfterItsStatusIsAFailedRequest_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("holds");      // the server leaves the connection open
        QTest::addColumn<int>("timeoutMs");   // of silence; 0: the default
        QTest::addColumn<int>("status");      // -1: whatever Qt ends with
        QTest::addColumn<bool>("answer");     // else a failed request
        QTest::addColumn<QString>("failure"); // its error text, a regular expression
        using testing::httpAnswer;
        const QByteArray json = R"({"companies":{"Beta":{"name":"Beta"}}})";
        const QByteArray encoded = testing::deflateEncoding;
        QTest::newRow("short of its declared length, then closed")
            << httpAnswer("200 OK", json, 1000) << false << 0 << 200 << false
            << "^Connection closed$";
        QTest::newRow("silent after its whole body")
            << httpAnswer("200 OK", json, 1000) << true << 300 << 200 << false
            << "^Operation canceled$";
        QTest::newRow("a body that does not decode")
            << httpAnswer("200 OK", testing::undecodable(json), 0, encoded) << false << 0 << 200
            << false << "^Decompression failed";
        QTest::newRow("a body that does not decode, the rest never coming")
            << httpAnswer("200 OK", testing::undecodable(json), 1000, encoded) << true << 0 << 200
            << false << "^Decompression failed";
        // Qt ends this one with too many redirects, or with an interim status and no error.
        QTest::newRow("a redirect to itself")
            << httpAnswer("302 Found", "", 0, "Location: /companies\r\n") << false << 0 << -1
            << false << "^(Too many redirects|No final answer)$";
        QTest::newRow("an error status")
            << httpAnswer("404 Not Found", json) << false << 0 << 404 << true << "";
        QTest::newRow("an error status, cut short")
            << httpAnswer("404 Not Found", json, 1000) << false << 0 << 404 << true << "";
    }
    void aTransferThatFailsAfterItsStatusIsAFailedRequest() {
        QFETCH(QByteArray, response);
        QFETCH(bool, holds);
        QFETCH(int, timeoutMs);
        QFETCH(int, status);
        QFETCH(bool, answer);
        QFETCH(QString, failure);
        using testing::CannedServer;
        CannedServer server(response, holds ? CannedServer::End::Hold : CannedServer::End::HangUp);
        Http http;
        if (timeoutMs > 0) http.setTransferTimeoutMs(timeoutMs);
        const HttpCompletion c = completionOf(http, server.url("/companies"));
        if (status >= 0) QCOMPARE(c.status, status);
        if (answer) {
            QVERIFY2(!c.isError, qPrintable(c.errorText));
            QCOMPARE(c.body, response.mid(response.indexOf("\r\n\r\n") + 4));
            return;
        }
        QVERIFY(c.isError);
        QVERIFY(c.body.isEmpty());
        QVERIFY2(QRegularExpression(failure).match(c.errorText).hasMatch(),
                 qPrintable(c.errorText));
    }

    // An answer larger than the size bound fails: at its head when it declares its length,
    // else as soon as the bytes read pass the bound, and the rest is never read. One as large
    // as the bound comes whole, and so does one of 20 MB under the bound the app runs with.
    void anAnswerPastTheSizeBoundFails_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<qint64>("bound");    // 0: the default
        QTest::addColumn<QString>("refusal"); // empty: the answer comes whole
        const qint64 gigabyte = 1 << 30;
        const QString past = "Answer larger than 100000 bytes";
        QTest::newRow("1 GB, declared") << gigabyte << true << qint64(100000)
                                        << "Answer of 1073741824 bytes, larger than 100000 bytes";
        QTest::newRow("1 GB, ended by the close") << gigabyte << false << qint64(100000) << past;
        // Many reads before the bound is passed: what they gave goes too.
        QTest::newRow("1 GB, ended by the close, a bound of many reads")
            << gigabyte << false << qint64(8 << 20) << "Answer larger than 8 MiB";
        QTest::newRow("a byte past the bound, declared")
            << qint64(100001) << true << qint64(100000)
            << "Answer of 100001 bytes, larger than 100000 bytes";
        QTest::newRow("a byte past the bound, ended by the close")
            << qint64(100001) << false << qint64(100000) << past;
        QTest::newRow("the bound, declared") << qint64(100000) << true << qint64(100000) << "";
        QTest::newRow("the bound, ended by the close")
            << qint64(100000) << false << qint64(100000) << "";
        QTest::newRow("20 MB under the default bound")
            << qint64(20'000'000) << false << qint64(0) << "";
    }
    void anAnswerPastTheSizeBoundFails() {
        QFETCH(qint64, bytes);
        QFETCH(bool, declared);
        QFETCH(qint64, bound);
        QFETCH(QString, refusal);
        Http http;
        const QString url = home.apiBase() + "companies" + signature;
        const HttpCompletion real = completionOf(http, url);
        QVERIFY(home.huge("companies", bytes, declared));
        if (bound > 0) http.setAnswerBoundBytes(bound);
        const HttpCompletion c = completionOf(http, url);
        if (refusal.isEmpty()) {
            QVERIFY2(!c.isError, qPrintable(c.errorText));
            QCOMPARE(c.status, 200);
            QCOMPARE(c.body.size(), bytes);
            // The real answer with one member more.
            QJsonObject padded = jsonDecode(c.body).value_or(QJsonValue()).toObject();
            QVERIFY(padded.take("padding").isString());
            QCOMPARE(QJsonValue(padded), jsonDecode(real.body).value_or(QJsonValue(1)));
            return;
        }
        QVERIFY(c.isError);
        QVERIFY(c.body.isEmpty());
        QCOMPARE(c.errorText, refusal);
        // Read no further: what went out is the bound and what the connection holds. A small
        // answer ended by the close may be asked for again (the client saw the close first),
        // and each of those is bounded alike.
        QTRY_VERIFY(!home.sentOfHugeAnswers().isEmpty());
        for (const qint64 sent : home.sentOfHugeAnswers())
            QVERIFY2(sent < (64 << 20), qPrintable(QString::number(sent)));
    }

    // The bound counts the answer as the reply gives it, after its content decoding: a small
    // compressed body that inflates past the bound fails, though its declared length is far
    // below it.
    void aCompressedAnswerCountsAsItIsDecoded_data() {
        QTest::addColumn<int>("decoded");
        QTest::addColumn<bool>("fails");
        QTest::newRow("within the bound") << 50000 << false;
        QTest::newRow("past the bound") << 1'000'000 << true;
    }
    void aCompressedAnswerCountsAsItIsDecoded() {
        QFETCH(int, decoded);
        QFETCH(bool, fails);
        const QByteArray answer = "{\"padding\":\"" + QByteArray(decoded - 14, 'x') + "\"}";
        const QByteArray deflated = qCompress(answer).mid(4); // without Qt's length prefix
        QVERIFY(deflated.size() < 10000);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, deflated] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n"
                              "Content-Length: " +
                              QByteArray::number(deflated.size()) +
                              "\r\nConnection: close\r\n\r\n" + deflated);
                socket->disconnectFromHost();
            });
        });
        Http http;
        http.setAnswerBoundBytes(100000);
        const HttpCompletion c =
            completionOf(http, QString("http://127.0.0.1:%1/companies").arg(server.serverPort()));
        QCOMPARE(c.isError, fails);
        QCOMPARE(c.body, fails ? QByteArray() : answer);
        if (fails) QCOMPARE(c.errorText, QString("Answer larger than 100000 bytes"));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
