#include "network_policy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

constexpr char refusalProperty[] = "platform.refusal";
constexpr char answerBoundProperty[] = "platform.answerBound";
constexpr char answerReadProperty[] = "platform.answerRead";
// The most the reply holds unread: the network is read no further until the caller reads.
constexpr qint64 replyBufferBytes = 1 << 20;

int effectivePort(const QUrl& url) {
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

// The host the redirect names, with its port when it gives one: never its path or query,
// which may carry the request's signature.
QString hostOf(const QUrl& url) {
    const QString host = url.host().isEmpty() ? QStringLiteral("no host") : url.host();
    return url.port() < 0 ? host : host + u':' + QString::number(url.port());
}

// Ends the reply as a failed request that says why; the first reason stands. A reply that
// has finished already (its last bytes read in its finished handler) is marked alone.
void stop(QNetworkReply* reply, const QString& why) {
    if (!RequestPolicy::refusal(reply).isEmpty()) return;
    reply->setProperty(refusalProperty, why);
    if (!reply->isFinished()) reply->abort();
}

QString seconds(int ms) {
    return QString::number(ms / 1000.0, 'g', 6) + " s";
}

QString sizeText(qint64 bytes) {
    return bytes % (1 << 20) == 0 ? QString::number(bytes >> 20) + " MiB"
                                  : QString::number(bytes) + " bytes";
}

// A declared length above the bound stops the reply at its head.
void boundTheAnswer(QNetworkReply* reply, qint64 bound) {
    reply->setProperty(answerBoundProperty, bound);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, bound] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > bound)
            stop(reply, "Answer of " + QString::number(declared.toLongLong()) +
                            " bytes, larger than " + sizeText(bound));
    });
}

} // namespace

QString redirectRefusal(const QUrl& original, const QUrl& current, const QUrl& target) {
    const auto refused = [&](const char* reason) {
        return "Refused a redirect to " + hostOf(target) + ": " + QLatin1String(reason);
    };
    const QString scheme = target.scheme();
    if (scheme != u"http" && scheme != u"https") return refused("not an http or https address");
    if (target.host() != original.host()) return refused("another host");
    if (scheme == u"http" && (original.scheme() == u"https" || current.scheme() == u"https"))
        return refused("from https down to http");
    const bool upgrade = original.scheme() == u"http" && scheme == u"https";
    if (!upgrade && effectivePort(target) != effectivePort(original))
        return refused("another port");
    return {};
}

QNetworkReply* RequestPolicy::get(QNetworkAccessManager& network, const QString& url) const {
    // TolerantMode keeps the escapes as the caller wrote them.
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode));
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    reply->setReadBufferSize(replyBufferBytes);
    // Connected before any caller's handler, so that an answer too large never begins.
    if (answerBoundBytes > 0) boundTheAnswer(reply, answerBoundBytes);

    // Each hop is judged against the request itself, and against the hop before it for the
    // step down from https.
    const QUrl original = request.url();
    auto current = std::make_shared<QUrl>(original);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, original, current](const QUrl& to) {
                         const QUrl target = current->resolved(to);
                         const QString why = redirectRefusal(original, *current, target);
                         if (!why.isEmpty()) return stop(reply, why);
                         *current = target;
                         emit reply->redirectAllowed();
                     });

    // Qt reports some errors and runs on: after a body it cannot decode it reads no more and
    // ends only at the time-out. An error that ends the reply (an HTTP error status, a
    // connection closed) is followed by its end in the same turn of the event loop, so the
    // reply is looked at on the next one, and stopped if it still runs.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [reply] {
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (!reply->isFinished()) stop(reply, reply->errorString());
            },
            Qt::QueuedConnection);
    });

    // Qt's time-out counts only silence; this bound counts the whole transfer.
    if (transferBoundMs <= 0) return reply;
    auto* bound = new QTimer(reply);
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, reply, [reply, ms = transferBoundMs] {
        stop(reply, "No whole answer within " + seconds(ms));
    });
    QObject::connect(reply, &QNetworkReply::finished, bound, &QTimer::stop);
    bound->start(transferBoundMs);
    return reply;
}

QByteArray RequestPolicy::read(QNetworkReply* reply) {
    // A reply that was stopped or timed out is closed: it has nothing to read.
    if (!reply->isOpen()) return {};
    QByteArray bytes = reply->readAll();
    const qint64 bound = reply->property(answerBoundProperty).toLongLong();
    if (bound <= 0) return bytes;
    const qint64 count = reply->property(answerReadProperty).toLongLong() + bytes.size();
    reply->setProperty(answerReadProperty, count);
    if (count <= bound) return bytes;
    stop(reply, "Answer larger than " + sizeText(bound));
    return {};
}

bool RequestPolicy::isAnswer(const QNetworkReply* reply) {
    // Qt can end a request with an interim status and no error (a redirect to itself, on a
    // connection closed after each hop): no final status, no answer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!refusal(reply).isEmpty() || status < 200) return false;
    return reply->error() == QNetworkReply::NoError || status >= 400;
}

QString RequestPolicy::refusal(const QNetworkReply* reply) {
    return reply->property(refusalProperty).toString();
}

QString RequestPolicy::failureText(const QNetworkReply* reply) {
    const QString why = refusal(reply);
    if (!why.isEmpty()) return why;
    if (reply->error() == QNetworkReply::NoError && !isAnswer(reply)) return "No final answer";
    return reply->errorString();
}

} // namespace platform
