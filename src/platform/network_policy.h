#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// Why a redirect from the request `original`, now at `current` (the last address followed),
// to `target` may not be followed; empty when it may. A request follows a redirect only to its
// own host, never from https down to http, and keeps the request's port, except where an http
// request is sent on to https, which may name its own port.
QString redirectRefusal(const QUrl& original, const QUrl& current, const QUrl& target);

// The rules every GET of the platform runs under: a time-out of silence (no byte for that
// long), a bound on the whole transfer (a server that trickles its answer ends too), and
// redirects only where redirectRefusal allows them.
struct RequestPolicy {
    int transferTimeoutMs = 30000; // 0: no time-out
    int transferBoundMs = 120000;  // 0: no bound

    // Sends a GET of the URL as the caller wrote it (its escapes kept) under these rules. A
    // reply that breaks one is aborted: it finishes as a failed request, with refusal(reply)
    // saying why.
    QNetworkReply* get(QNetworkAccessManager& network, const QString& url) const;

    // What the rules stopped the reply for (a redirect refused, the bound passed); empty when
    // they let it run its course.
    static QString refusal(const QNetworkReply* reply);
    // Why a failed reply failed: the rules' reason when they stopped it, else Qt's.
    static QString failureText(const QNetworkReply* reply);
};

} // namespace platform
