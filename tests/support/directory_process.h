#pragma once

// Runs the real tovrana-directory on a free loopback port for the length of a test and drives
// its control endpoints. Control calls block until the server answers (5 s at most).

#include "test_authority.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <optional>

class DirectoryProcess {
public:
    inline static const QString demoKey =
        QStringLiteral("tovranademo0000000000000000000000000000k");
    inline static const QString defaultUser = QStringLiteral("primary");

    DirectoryProcess();
    ~DirectoryProcess();
    DirectoryProcess(const DirectoryProcess&) = delete;
    DirectoryProcess& operator=(const DirectoryProcess&) = delete;

    // Starts (or restarts) the server with --port 0 plus extraArgs, e.g. {"--key", "k"}, or
    // {"--host", "127.0.0.2"} for a second host on this machine. Returns once the server has
    // printed its address, false if it did not within 10 s.
    bool start(QStringList extraArgs = {});
    // Starts it serving HTTPS with the server's certificate and key. The control calls take
    // that very certificate (whatever its names and dates) and no other.
    bool startTls(const TestAuthority::Server& server, QStringList extraArgs = {});

    quint16 port() const { return port_; }
    QString host() const { return host_; } // "127.0.0.1" unless --host said otherwise
    QString apiBase() const;               // "http://HOST:PORT/tov/api/" (https when serving TLS)
    QString siteRoot() const;              // "http://HOST:PORT"
    QString key() const { return key_; }
    QString user() const { return user_; }

    // Every API and site request so far: {"path" (escaped), "query", "signed"}; for one whose
    // answer a fault writes by hand (cut, trickle, huge, short, stall, undecodable), once its
    // connection closed, by either side, "closed": true, and for a huge answer "sent": the
    // body's bytes that went out.
    QJsonArray requests();
    // The "sent" of the requests whose huge answers have ended so far, in the log's order.
    QList<qint64> sentOfHugeAnswers();
    // Forgets the request log and every fault.
    bool reset();
    // Requests whose path after /tov/api/ starts with pathPrefix get the fault `kind` (error,
    // 500, notjson, null, true, truncated, delay, drop); `ms` is the delay, `times` 0 means until
    // reset. Kind "cut" sends half the answer and closes the connection; "trickle" sends the
    // answer's head, then its body one byte every `ms`. The head of "short", "stall" and
    // "undecodable" declares 1000 bytes more than come: "short" sends the whole answer and
    // closes the connection, "stall" sends it and goes silent, "undecodable" sends it deflated
    // (Content-Encoding: deflate), then, 200 ms later, bytes that do not inflate, and goes
    // silent. A prefix that begins with "/" is a site path ("/files/pictures/").
    bool fault(const QString& pathPrefix, const QString& kind, int ms = 0, int times = 0);
    // Requests whose path starts with pathPrefix are answered with a redirect (a 3xx status) to
    // `location`, in which "{request}" stands for the request's own path and query.
    bool redirect(const QString& pathPrefix, const QString& location, int status = 302,
                  int times = 0);
    // Requests whose path starts with pathPrefix are answered with `bytes` of body, made as
    // the connection drains: the real answer padded (a JSON answer with a first member or
    // element of "x"s, still valid JSON; a picture with "x"s after it), its length in the head
    // when `declared`, else ended by the close.
    bool huge(const QString& pathPrefix, qint64 bytes, bool declared, int times = 0);
    // Number of reps a search returns.
    bool setRepCount(int n);
    // Adds the entries to every JSON object answer of the API paths that start with pathPrefix
    // (escaped or not), until reset: odd companies in "companies", odd reps in "search/".
    bool extra(const QString& pathPrefix, const QJsonObject& entries);
    // Kills the server: every connection breaks off and nothing answers any more.
    void stop();

private:
    std::optional<QByteArray> control(const QString& command, const QString& query = {});

    QProcess process_;
    QNetworkAccessManager network_;
    QSslCertificate pinned_; // the certificate the server shows; null: plain HTTP
    quint16 port_ = 0;
    QString host_ = QStringLiteral("127.0.0.1");
    QString key_ = demoKey;
    QString user_ = defaultUser;
};
