/*
 * Launches the server binary as a child process, learns its address from the first line it prints,
 * and then steers it through HTTP calls under /_directory/. The port doubles as the running flag:
 * start() sets it, stop() zeroes it, and control() gives up at once while it is 0. The pinned
 * certificate decides both the scheme of every URL and which TLS errors are forgiven. The public
 * commands build a percent-encoded query, pass it to control(), and report whether an answer
 * without error came back.
 */
#include "directory_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace {

// The value of "--name V" or "--name=V" in args (the last one wins, as for the server).
QString optionValue(const QStringList& args, const QString& name, const QString& fallback) {
    // Given {"--key", "a", "--key=b"} this yields "b". A bare flag at the very end has no value
    // and is passed over.
    QString value = fallback;
    const QString flag = QStringLiteral("--") + name;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == flag && i + 1 < args.size())
            value = args[++i];
        else if (args[i].startsWith(flag + u'='))
            value = args[i].mid(flag.size() + 1);
    }
    return value;
}

// Makes a value fit for one query field: "a/b&c" becomes "a%2Fb%26c", so it cannot end the field
// early.
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

DirectoryProcess::DirectoryProcess() {
    // Loopback calls must reach the child directly, whatever proxy the machine has configured.
    network_.setProxy(QNetworkProxy::NoProxy);
}

DirectoryProcess::~DirectoryProcess() {
    stop();
}

void DirectoryProcess::stop() {
    if (process_.state() != QProcess::NotRunning) {
        // Waiting after the kill lets the same QProcess be started again by start().
        process_.kill();
        process_.waitForFinished(5000);
    }
    port_ = 0;
}

bool DirectoryProcess::startTls(const TestAuthority::Server& server, QStringList extraArgs) {
    const bool started = start(QStringList{QStringLiteral("--tls-cert"), server.certificateFile,
                                           QStringLiteral("--tls-key"), server.keyFile} +
                               extraArgs);
    // Read only after start(), which clears the pin. An unreadable certificate leaves it null, and
    // the result is then false even if the server runs.
    const QList<QSslCertificate> read = QSslCertificate::fromPath(server.certificateFile);
    pinned_ = read.value(0);
    return started && !pinned_.isNull();
}

bool DirectoryProcess::start(QStringList extraArgs) {
    stop();
    pinned_.clear();
    // Recorded from the same arguments the child gets, so key() and user() follow a restart with
    // other options.
    key_ = optionValue(extraArgs, QStringLiteral("key"), demoKey);
    user_ = optionValue(extraArgs, QStringLiteral("user"), defaultUser);

    // The server's request log goes to the test output only on request; otherwise it is
    // discarded so that a full pipe can never stall the server.
    if (qEnvironmentVariableIsSet("TOVRANA_DIRECTORY_LOG"))
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral(TOVRANA_DIRECTORY_BIN),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArgs);
    if (!process_.waitForStarted(5000)) return false;

    static const QRegularExpression portLine(
        QStringLiteral("^listening on (127\\.\\d+\\.\\d+\\.\\d+):(\\d+)$"));
    const QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so the loop goes on until a whole line is buffered, the child
    // exits or the 10 s are used up.
    while (!process_.canReadLine()) {
        if (process_.state() != QProcess::Running || deadline.hasExpired()) {
            stop();
            return false;
        }
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    const QRegularExpressionMatch match = portLine.match(line);
    if (!match.hasMatch()) {
        stop();
        return false;
    }
    host_ = match.captured(1);
    // toUShort() gives 0 for a number above 65535, which makes the start count as failed.
    port_ = match.captured(2).toUShort();
    return port_ != 0;
}

QString DirectoryProcess::siteRoot() const {
    return QStringLiteral("%1://%2:%3")
        .arg(pinned_.isNull() ? QStringLiteral("http") : QStringLiteral("https"), host_)
        .arg(port_);
}

QString DirectoryProcess::apiBase() const {
    return siteRoot() + QStringLiteral("/tov/api/");
}

std::optional<QByteArray> DirectoryProcess::control(const QString& command, const QString& query) {
    if (port_ == 0) return std::nullopt;
    QUrl url(siteRoot() + QStringLiteral("/_directory/") + command);
    // Strict mode takes the query as already encoded, so callers must encode their values first.
    if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);

    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    // Only the test's own calls take the pinned certificate; the app is given no such leave.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this, reply] {
        // The whole certificate is compared; on any mismatch the errors stand and the call fails.
        if (!pinned_.isNull() && reply->sslConfiguration().peerCertificate() == pinned_)
            reply->ignoreSslErrors();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // quit() has no effect on a loop that is not yet running, so a reply already finished must not
    // enter it.
    if (!reply->isFinished()) loop.exec();

    // Stays empty on time-out or error; a successful answer with no content still holds a value,
    // which is what the bool commands test.
    std::optional<QByteArray> body;
    if (!reply->isFinished()) {
        qWarning("DirectoryProcess: control call %s timed out", qPrintable(command));
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        qWarning("DirectoryProcess: control call %s failed: %s", qPrintable(command),
                 qPrintable(reply->errorString()));
    } else {
        body = reply->readAll();
    }
    reply->deleteLater();
    return body;
}

QJsonArray DirectoryProcess::requests() {
    const std::optional<QByteArray> body = control(QStringLiteral("requests"));
    // A failed call and an empty log both give an empty array.
    return body ? QJsonDocument::fromJson(*body).array() : QJsonArray{};
}

QList<qint64> DirectoryProcess::sentOfHugeAnswers() {
    QList<qint64> sent;
    // Requests without "sent" are skipped, so positions here do not match those in requests().
    for (const QJsonValue& request : requests())
        if (request.toObject().contains("sent")) sent << qint64(request["sent"].toDouble());
    return sent;
}

bool DirectoryProcess::reset() {
    return control(QStringLiteral("reset")).has_value();
}

bool DirectoryProcess::fault(const QString& pathPrefix, const QString& kind, int ms, int times) {
    // Percent-encode the values so the server reads the prefix exactly as given, escapes and all.
    QString query = QStringLiteral("path=%1&kind=%2").arg(encoded(pathPrefix), encoded(kind));
    // Zero or negative numbers are left out of the query.
    if (ms > 0) query += QStringLiteral("&ms=%1").arg(ms);
    if (times > 0) query += QStringLiteral("&times=%1").arg(times);
    return control(QStringLiteral("fault"), query).has_value();
}

bool DirectoryProcess::redirect(const QString& pathPrefix, const QString& location, int status,
                                int times) {
    // One arg() for all: the escapes of the first values would read as places of a later one.
    QString query = QStringLiteral("path=%1&kind=redirect&location=%2&status=%3")
                        .arg(encoded(pathPrefix), encoded(location), QString::number(status));
    if (times > 0) query += QStringLiteral("&times=%1").arg(times);
    return control(QStringLiteral("fault"), query).has_value();
}

bool DirectoryProcess::huge(const QString& pathPrefix, qint64 bytes, bool declared, int times) {
    // For "search/", 1000 bytes and declared, the query is
    // path=search%2F&kind=huge&bytes=1000&declared=1.
    QString query = QStringLiteral("path=%1&kind=huge&bytes=%2&declared=%3")
                        .arg(encoded(pathPrefix), QString::number(bytes), declared ? "1" : "0");
    if (times > 0) query += QStringLiteral("&times=%1").arg(times);
    return control(QStringLiteral("fault"), query).has_value();
}

bool DirectoryProcess::extra(const QString& pathPrefix, const QJsonObject& entries) {
    // The JSON travels inside a query field, so it is compacted and then encoded to protect any
    // "&" in it.
    const QByteArray json = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    return control(QStringLiteral("extra"),
                   QStringLiteral("path=%1&json=%2")
                       .arg(encoded(pathPrefix), encoded(QString::fromUtf8(json))))
        .has_value();
}

bool DirectoryProcess::setRepCount(int n) {
    return control(QStringLiteral("reps"), QStringLiteral("count=%1").arg(n)).has_value();
}
