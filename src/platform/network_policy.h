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
// long), a bound on the whole transfer (a server that trickles its answer ends too), a bound
// on the answer's size, and redirects only where redirectRefusal allows them.
struct RequestPolicy {
    int transferTimeoutMs = 30000; // 0: no time-out
    int transferBoundMs = 120000;  // 0: no bound
    // Far above any real answer (a search of 10,000 reps is about 3 MB, a rep named by 10 MB
    // of text with a company as long about 20 MB), and low enough that the five requests of
    // start-up in flight at once hold no more than a few times this much.
    qint64 answerBoundBytes = 32 << 20; // 0: no bound

    // Sends a GET of the URL as the caller wrote it (its escapes kept) under these rules. A
    // reply that breaks one is aborted: it finishes as a failed request, with refusal(reply)
    // saying why; so is one that reports an error and does not finish with it. Its buffer is
    // small: the caller reads the answer as it comes, through read().
    QNetworkReply* get(QNetworkAccessManager& network, const QString& url) const;

    // What has come of the reply's answer since the last read, as the reply yields it (after
    // any content decoding), counted against the size bound. An answer that passes it is
    // stopped, from inside this call when the reply is still running, and gives nothing more.
    static QByteArray read(QNetworkReply* reply);

    // Whether a finished reply is an answer to hand on: one that came whole with a final
    // status, or one whose status is the failure (400 and up), whose body is read as it came.
    // Any other reply (no answer, an answer cut short or gone silent, a body that does not
    // decode, one these rules stopped, an interim status alone) is a failed request, and what
    // came of it is no answer.
    static bool isAnswer(const QNetworkReply* reply);
    // What the rules stopped the reply for (a redirect refused, a bound passed, an error the
    // reply reported while it ran on); empty when they let it run its course.
    static QString refusal(const QNetworkReply* reply);
    // Why a failed reply failed: the rules' reason when they stopped it, else Qt's, or "No
    // final answer" when Qt ended it without an error or an answer.
    static QString failureText(const QNetworkReply* reply);
};

} // namespace platform
