#pragma once

// Loopback directory server: the signed JSON API under /tov/api/, a few site pages and
// pictures, and the unsigned /_directory/ control endpoints that tests use to read the
// request log and inject faults.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

class QHttpServerResponder;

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
    };

    struct Fault {
        QString prefix;
        QString kind;
        int ms = 0;
        int remaining = 0; // 0: applies until reset
    };

    static Answer json(const QJsonValue& value, int status = 200);
    static Answer error(const QString& message, int status = 200);
    static void send(QHttpServerResponder& responder, const Answer& answer);

    QString signatureError(const QString& query) const;
    Answer api(const QString& rest) const;
    Answer site(const QString& path) const;
    Answer control(const QString& path, const QString& query);
    std::optional<Fault> takeFault(const QString& rest);

    Options options_;
    QJsonArray log_;
    QList<Fault> faults_;
};
