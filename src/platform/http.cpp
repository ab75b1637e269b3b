#include "http.h"

#include "call_in.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <memory>

namespace platform {

Http::Http(QObject* parent)
    : QObject(parent)
    , _manager(new QNetworkAccessManager(this)) {}

void Http::get(const QString& url, std::function<void(const HttpCompletion&)> done) {
    // The request keeps the escapes as written; the completion reports the string itself.
    QNetworkReply* reply = _policy.get(*_manager, url);
    // The answer is taken as it comes, so that the reply's buffer stays small and the policy
    // counts it against its bound.
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this,
            [reply, body] { body->append(RequestPolicy::read(reply)); });
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, url, body, done = std::move(done)] {
            reply->deleteLater();
            body->append(RequestPolicy::read(reply));
            HttpCompletion completion;
            completion.url = url;
            completion.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An HTTP error status still carries an answer; any other failure, after the status
            // line too, is a failed request whose part is dropped.
            completion.isError = !RequestPolicy::isAnswer(reply);
            if (!completion.isError) completion.body = std::move(*body);
            body->clear();
            completion.errorText = RequestPolicy::failureText(reply);
            complete([done, completion] { callIn("HTTP completion", [&] { done(completion); }); });
        });
}

void Http::complete(std::function<void()> callback) {
    // Behind a hold, or behind callbacks it left, a completion waits its turn.
    if (_held || !_waiting.empty())
        _waiting.push_back(std::move(callback));
    else
        callback();
}

void Http::release() {
    if (!std::exchange(_held, false) || _waiting.empty()) return;
    QMetaObject::invokeMethod(
        this, [this] { deliverWaiting(); }, Qt::QueuedConnection);
}

void Http::deliverWaiting() {
    const std::function<void()> callback = _waiting.front();
    _waiting.erase(_waiting.begin());
    callback();
    if (!_waiting.empty())
        QMetaObject::invokeMethod(
            this, [this] { deliverWaiting(); }, Qt::QueuedConnection);
}

bool probeConnection(const QString& host, quint16 port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

} // namespace platform
