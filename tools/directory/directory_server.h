#pragma once

// Loopback directory server: the signed JSON API under /tov/api/, a few site pages and
// pictures, and the unsigned /_directory/ control endpoints that tests use to read the
// request log and inject faults.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QHttpServerResponder;
class QUrlQuery;

class DirectoryServer : public QAbstractHttpServer {
public:
    struct Options {
        QString user;
        QString key;
        int reps = 12;
    };

    explicit DirectoryServer(Options options, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Answer {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray location; // the Location header of a redirect
    };

    struct Fault {
        QString prefix;
        QString kind;
        int ms = 0;
        int remaining = 0;    // 0: applies until reset
        QString location;     // "redirect": the target, "{request}" the request's path and query
        int status = 302;     // "redirect": a 3xx status
        qint64 bytes = 0;     // "huge": the body's size
        bool declared = true; // "huge": its length in the head, else the close ends it
    };

    // Entries added to the JSON object answers of the paths that start with the prefix.
    struct Extra {
        QString prefix;
        QJsonObject entries;
    };

    static Answer json(const QJsonValue& value, int status = 200);
    static Answer error(const QString& message, int status = 200);
    static void send(QHttpServerResponder& responder, const Answer& answer);

    QString signatureError(const QString& query) const;
    Answer api(const QString& rest) const;
    Answer site(const QString& path) const;
    Answer control(const QString& path, const QString& query);
    Answer addExtra(const QString& command, const QString& prefix, const QString& json);
    std::optional<Fault> takeFault(const QString& rest);
    Answer withExtras(const QString& rest, Answer answer) const;
    Answer addFault(const QUrlQuery& query);
    void respond(QHttpServerResponder responder, QTcpSocket* socket, const Answer& real,
                 const std::optional<Fault>& fault, const QString& target, qsizetype logEntry);
    static QByteArray head(const Answer& answer, qint64 length, const QByteArray& encoding = {});
    void logTheClose(QTcpSocket* socket, qsizetype logEntry,
                     const std::function<void(QJsonObject&)>& more = {});
    static void undecodable(QTcpSocket* socket, const Answer& answer);
    static void cut(QTcpSocket* socket, const Answer& answer);
    static void trickle(QTcpSocket* socket, const Answer& answer, int ms);
    void huge(QTcpSocket* socket, const Answer& answer, const Fault& fault, qsizetype logEntry);

    Options options_;
    QJsonArray log_;
    int resets_ = 0; // a log entry's index holds only until the next reset
    QList<Fault> faults_;
    QList<Extra> extras_;
};
