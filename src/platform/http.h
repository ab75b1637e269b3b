#pragma once

#include "network_policy.h"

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
    bool isError = false; // no whole answer (a transfer failed after its status too) and no
                          // error status, or one the policy stopped
    QString errorText;    // for a stopped one the policy's reason, naming no more than a host
};

// HTTP GET with a completion callback. Every request has a transfer time-out and a bound on
// its whole transfer, so a server that never answers, or trickles its answer, ends as a
// failed request, and a bound on the answer's size, so an answer too large ends so too, read
// no further; it follows redirects only to its own host (RequestPolicy), and a redirect it
// refuses is a failed request too.
class Http : public QObject {
public:
    explicit Http(QObject* parent = nullptr);

    void get(const QString& url, std::function<void(const HttpCompletion&)> done);

    int transferTimeoutMs() const { return _policy.transferTimeoutMs; }
    void setTransferTimeoutMs(int ms) { _policy.transferTimeoutMs = ms; }
    int transferBoundMs() const { return _policy.transferBoundMs; }
    void setTransferBoundMs(int ms) { _policy.transferBoundMs = ms; }
    qint64 answerBoundBytes() const { return _policy.answerBoundBytes; }
    void setAnswerBoundBytes(qint64 bytes) { _policy.answerBoundBytes = bytes; }

    // While held, completed requests wait; `release` hands them their callbacks in the order
    // they completed, each on its own turn of the event loop, and ends the hold.
    void hold() { _held = true; }
    void release();

private:
    void complete(std::function<void()> callback);
    void deliverWaiting();

    QNetworkAccessManager* _manager;
    RequestPolicy _policy;
    bool _held = false;
    std::vector<std::function<void()>> _waiting;
};

// The connection probe: a blocking TCP connection attempt that holds the caller until it
// connects, fails or times out. Nothing is sent.
bool probeConnection(const QString& host, quint16 port, int timeoutMs);

} // namespace platform
