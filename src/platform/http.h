#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QNetworkAccessManager;

namespace platform {

// What the platform hands a request's callback, once per request, also when it fails.
struct HttpCompletion {
    QString url;          // the URL exactly as it was sent, query included
    QByteArray body;      // the response text (may be empty)
    int status = 0;       // the HTTP status; 0 when no answer arrived
    bool isError = false; // no answer, or a transport failure
    QString errorText;
};

// HTTP GET with a completion callback. Every request has a transfer time-out, so a server
// that never answers ends as a failed request.
class Http : public QObject {
public:
    explicit Http(QObject* parent = nullptr);

    void get(const QString& url, std::function<void(const HttpCompletion&)> done);

    int transferTimeoutMs() const { return _timeoutMs; }
    void setTransferTimeoutMs(int ms) { _timeoutMs = ms; }

    // While held, completed requests wait; `release` hands them their callbacks in the order
    // they completed, each on its own turn of the event loop, and ends the hold.
    void hold() { _held = true; }
    void release();

private:
    void complete(std::function<void()> callback);
    void deliverWaiting();

    QNetworkAccessManager* _manager;
    int _timeoutMs = 30000;
    bool _held = false;
    std::vector<std::function<void()>> _waiting;
};

// The connection probe: a blocking TCP connection attempt that holds the caller until it
// connects, fails or times out. Nothing is sent.
bool probeConnection(const QString& host, quint16 port, int timeoutMs);

} // namespace platform
