#pragma once

// A loopback HTTP peer with one answer written by hand, for the answers no real server sends:
// a length that lies, a body that does not decode, a redirect to itself.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace testing {

// Answers every request with the same bytes, then hangs up; or, told to hold, leaves the
// connection open and silent until the client hangs up.
class CannedServer : public QObject {
public:
    enum class End { HangUp, Hold };

    explicit CannedServer(QByteArray response, End end = End::HangUp)
        : _response(std::move(response)) {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this, end] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                ++connections;
                auto request = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, end] {
                    const bool headRead = request->contains("\r\n\r\n");
                    *request += socket->readAll();
                    if (headRead || !request->contains("\r\n\r\n")) return;
                    socket->write(_response);
                    if (end == End::HangUp) socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    int connections = 0;

private:
    QTcpServer _server;
    QByteArray _response;
};

// An answer: the status line ("200 OK"), the extra header lines given (each ending in CR LF),
// a Content-Length of the body's size plus `missing` bytes that never come, and the body.
inline QByteArray httpAnswer(const QByteArray& status, const QByteArray& body, qint64 missing = 0,
                             const QByteArray& headers = {}) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size() + missing) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A body whose content encoding fails: `decoded` deflated, then bytes that do not inflate.
// Its header line is deflateEncoding.
inline QByteArray undecodable(const QByteArray& decoded) {
    return qCompress(decoded).mid(4) + QByteArray(64, '\x07'); // without qCompress's length
}
inline const QByteArray deflateEncoding = "Content-Encoding: deflate\r\n";

} // namespace testing
