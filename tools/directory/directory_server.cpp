#include "directory_server.h"

#include "sample_data.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString apiPrefix = QStringLiteral("/tov/api/");
const QString controlPrefix = QStringLiteral("/_directory/");
const QStringList faultKinds = {"error",     "500",   "notjson", "null",  "true",
                                "truncated", "delay", "drop",    "cut",   "redirect",
                                "trickle",   "huge",  "short",   "stall", "undecodable"};
// The bytes a head declares beyond the body of "short", "stall" and "undecodable".
constexpr qint64 missingBytes = 1000;
constexpr int maxReps = 100000;

const char* methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QString decoded(const QString& escaped) {
    return QUrl::fromPercentEncoding(escaped.toUtf8());
}

// A prefix matches the escaped path or, decoded, the decoded path, so callers may give either
// form; a prefix for a site path begins with "/" as the path does, one for an API path does not.
bool matches(const QString& prefix, const QString& rest) {
    // An API path reaches this as "companies" and a site path as "/users/7", so a prefix
    // "/companies" matches no API path. An empty prefix matches every API path.
    if (prefix.startsWith(u'/') != rest.startsWith(u'/')) return false;
    // This compares text, not segments: "location/country/us" also covers "location/country/usa".
    // The decoded comparison lets "search/company/Beta Home" match "search/company/Beta%20Home".
    return rest.startsWith(prefix) || decoded(rest).startsWith(decoded(prefix));
}

// A missing item and an empty one both come back as an empty string; a caller that must tell them
// apart has to ask hasQueryItem.
QString queryValue(const QUrlQuery& query, const char* name) {
    return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

QByteArray page(const QString& title) {
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1>%1</h1></body></html>\n")
        .arg(title.toHtmlEscaped())
        .toUtf8();
}

} // namespace

DirectoryServer::DirectoryServer(Options options, QObject* parent)
    : QAbstractHttpServer(parent)
    , options_(std::move(options)) {}

// A value that is neither an array nor an object becomes an empty object, so the body is "{}".
DirectoryServer::Answer DirectoryServer::json(const QJsonValue& value, int status) {
    const QByteArray body = value.isArray()
                                ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return {status, "application/json", body};
}

// The status defaults to 200, so a failed API call looks like a success at HTTP level and shows
// only in the "error" key of the body.
DirectoryServer::Answer DirectoryServer::error(const QString& message, int status) {
    return json(QJsonObject{{"error", message}}, status);
}

void DirectoryServer::send(QHttpServerResponder& responder, const Answer& answer) {
    const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
    if (answer.location.isEmpty())
        responder.write(answer.body, {{"Content-Type", answer.contentType}}, status);
    else
        responder.write(answer.body,
                        {{"Content-Type", answer.contentType}, {"Location", answer.location}},
                        status);
}

bool DirectoryServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QUrl url = request.url();
    const QString path = url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    // The query carries the signature, so only the path is logged.
    std::fprintf(stderr, "%s %s\n", methodName(request.method()), qPrintable(path));

    QHttpServerResponder responder = makeResponder(request, socket);
    if (path.startsWith(controlPrefix)) {
        send(responder, control(path, query));
        return true;
    }

    const QString sigError = signatureError(query);
    log_.append(QJsonObject{{"path", path}, {"query", query}, {"signed", sigError.isEmpty()}});

    if (request.method() != QHttpServerRequest::Method::Get) {
        send(responder, error(QStringLiteral("method not allowed"), 405));
        return true;
    }
    // Site paths keep their leading "/", so faults meant for them begin with "/" too.
    const bool isApi = path.startsWith(apiPrefix);
    const QString rest = isApi ? path.mid(apiPrefix.size()) : path;
    const Answer real = !isApi ? site(path) : sigError.isEmpty() ? api(rest) : error(sigError);
    const QString target = query.isEmpty() ? path : path + u'?' + query;
    respond(std::move(responder), socket, withExtras(rest, real), takeFault(rest), target,
            log_.size() - 1);
    return true;
}

// `target` is the request's path and query as they came, for a redirect that keeps them;
// `logEntry` the request's entry in the log.
void DirectoryServer::respond(QHttpServerResponder responder, QTcpSocket* socket,
                              const Answer& real, const std::optional<Fault>& fault,
                              const QString& target, qsizetype logEntry) {
    if (!fault) {
        send(responder, real);
    } else if (fault->kind == u"error") {
        send(responder, error(QStringLiteral("simulated failure")));
    } else if (fault->kind == u"500") {
        send(responder, error(QStringLiteral("simulated server error"), 500));
    } else if (fault->kind == u"notjson") {
        send(responder, {200, "application/json", "this is not json"});
    } else if (fault->kind == u"null" || fault->kind == u"true") {
        send(responder, {200, "application/json", fault->kind.toUtf8()});
    } else if (fault->kind == u"truncated") {
        send(responder, {real.status, real.contentType, real.body.left(real.body.size() / 2)});
    } else if (fault->kind == u"delay") {
        // The responder only holds the socket pointer; the guard stops a write after the client
        // has gone away.
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(fault->ms, this, [held, guard = QPointer<QTcpSocket>(socket), real] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState) send(*held, real);
        });
    } else if (fault->kind == u"cut") {
        logTheClose(socket, logEntry);
        cut(socket, real);
    } else if (fault->kind == u"short" || fault->kind == u"stall") {
        // The whole answer, then the close, or silence, short of the length declared.
        logTheClose(socket, logEntry);
        socket->write(head(real, real.body.size() + missingBytes) + real.body);
        if (fault->kind == u"short") socket->disconnectFromHost();
    } else if (fault->kind == u"undecodable") {
        logTheClose(socket, logEntry);
        undecodable(socket, real);
    } else if (fault->kind == u"redirect") {
        const QString location = QString(fault->location).replace("{request}", target);
        send(responder, {fault->status, "text/plain", "redirected\n", location.toUtf8()});
    } else if (fault->kind == u"trickle") {
        logTheClose(socket, logEntry);
        trickle(socket, real, fault->ms);
    } else if (fault->kind == u"huge") {
        huge(socket, real, *fault, logEntry);
    }
    // "drop": no answer at all; the connection stays open until the client closes it.
}

// The head of an answer written by hand, with the body's length unless it is negative (then
// only the close ends the body) and its content encoding when it has one; the connection
// closes after the answer.
QByteArray DirectoryServer::head(const Answer& answer, qint64 length, const QByteArray& encoding) {
    const QByteArray declared =
        length < 0 ? QByteArray() : "\r\nContent-Length: " + QByteArray::number(length);
    const QByteArray encoded =
        encoding.isEmpty() ? QByteArray() : "\r\nContent-Encoding: " + encoding;
    return "HTTP/1.1 " + QByteArray::number(answer.status) +
           " OK\r\nContent-Type: " + answer.contentType + declared + encoded +
           "\r\nConnection: close\r\n\r\n";
}

// When the connection of an answer written by hand closes, by either side, the request's log
// entry says so, with what `more` adds to it.
void DirectoryServer::logTheClose(QTcpSocket* socket, qsizetype logEntry,
                                  const std::function<void(QJsonObject&)>& more) {
    QObject::connect(socket, &QTcpSocket::disconnected, this,
                     [this, logEntry, more, generation = resets_] {
                         if (generation != resets_ || logEntry >= log_.size()) return;
                         QJsonObject entry = log_[logEntry].toObject();
                         entry["closed"] = true;
                         if (more) more(entry);
                         log_[logEntry] = entry;
                     });
}

// The answer deflated, under a head that says so and declares more bytes than come; once
// the client has had a moment to read that, bytes that do not inflate; then silence until
// the client hangs up. A client thus decodes the whole answer before its decoding fails.
void DirectoryServer::undecodable(QTcpSocket* socket, const Answer& answer) {
    const QByteArray deflated = qCompress(answer.body).mid(4); // without Qt's length prefix
    const QByteArray junk(64, '\x07');
    socket->write(head(answer, deflated.size() + junk.size() + missingBytes, "deflate") + deflated);
    QTimer::singleShot(200, socket, [socket, junk] { socket->write(junk); });
}

// The head and the first half of the body, then the connection closes: the transfer breaks
// off in the middle.
void DirectoryServer::cut(QTcpSocket* socket, const Answer& answer) {
    socket->write(head(answer, answer.body.size()) + answer.body.left(answer.body.size() / 2));
    socket->disconnectFromHost();
}

// The head at once, then the body one byte every `ms`: never silent for long, and never done
// soon. The timer goes with the socket when the client hangs up.
void DirectoryServer::trickle(QTcpSocket* socket, const Answer& answer, int ms) {
    socket->write(head(answer, answer.body.size()));
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body = answer.body, sent] {
        if (*sent < body.size()) socket->write(body.mid((*sent)++, 1));
        if (*sent < body.size()) return;
        timer->stop();
        socket->disconnectFromHost();
    });
    timer->start(ms);
}

// The real answer padded to `fault.bytes`, made a chunk at a time as the socket drains, so
// that the directory never holds it: a JSON object or array gets a first member or element
// of "x"s (a valid answer still), anything else (a picture) "x"s after its bytes. When the
// connection closes, the request's log entry records the body's bytes that went out.
void DirectoryServer::huge(QTcpSocket* socket, const Answer& answer, const Fault& fault,
                           qsizetype logEntry) {
    struct Body {
        QByteArray before, after; // around the padding
        qint64 padding = 0;
        qint64 size = 0;
        qint64 made = 0; // handed to the socket
        qint64 headLeft = 0;
        qint64 sent = 0; // written out, of the body
    };
    auto body = std::make_shared<Body>();
    const QByteArray& real = answer.body;
    const char first = real.isEmpty() ? 0 : real.front();
    if (first == '{' || first == '[') {
        const bool empty = real.mid(1).trimmed().size() == 1;
        body->before = first == '{' ? R"({"padding":")" : R"([")";
        body->after = '"' + (empty ? real.mid(1) : ',' + real.mid(1));
    } else {
        body->before = real;
    }
    body->padding = qMax<qint64>(0, fault.bytes - body->before.size() - body->after.size());
    body->size = body->before.size() + body->padding + body->after.size();
    const QByteArray start = head(answer, fault.declared ? body->size : -1);
    body->headLeft = start.size();
    socket->write(start);

    static const QByteArray xs(256 << 10, 'x');
    const auto fill = [socket, body] {
        while (socket->bytesToWrite() < (1 << 20) && body->made < body->size) {
            const qint64 at = body->made;
            const qint64 paddingEnd = body->before.size() + body->padding;
            QByteArray chunk;
            if (at < body->before.size())
                chunk = body->before.mid(at, xs.size());
            else if (at < paddingEnd)
                chunk = xs.left(qMin<qint64>(xs.size(), paddingEnd - at));
            else
                chunk = body->after.mid(at - paddingEnd, xs.size());
            body->made += chunk.size();
            socket->write(chunk);
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, body, fill](qint64 n) {
        const qint64 ofHead = qMin(n, body->headLeft);
        body->headLeft -= ofHead;
        body->sent += n - ofHead;
        fill();
        if (body->made == body->size && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    });
    logTheClose(socket, logEntry,
                [body](QJsonObject& entry) { entry["sent"] = double(body->sent); });
    fill();
}

// The base class calls this for requests that handleRequest declines by returning false;
// handleRequest returns true on every path, even when a fault leaves the request unanswered.
void DirectoryServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, error(QStringLiteral("not found"), 404));
}

QString DirectoryServer::signatureError(const QString& query) const {
    const QUrlQuery q(query);
    for (const char* item : {"api_user", "identifier", "xid"})
        if (!q.hasQueryItem(QString::fromLatin1(item))) return QStringLiteral("missing signature");
    const QString user = q.queryItemValue(QStringLiteral("api_user"), QUrl::FullyDecoded);
    const QString identifier = q.queryItemValue(QStringLiteral("identifier"), QUrl::FullyDecoded);
    const QString xid = q.queryItemValue(QStringLiteral("xid"), QUrl::FullyDecoded);
    // The client must join user, key and identifier in this order with nothing between them, or
    // the digests differ.
    const QByteArray expected =
        QCryptographicHash::hash((user + options_.key + identifier).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex();
    // The digest is built from the user named in the request, so that name has to be compared with
    // the configured one as well. toHex gives lower case; the comparison accepts either.
    if (user != options_.user || xid.compare(QLatin1String(expected), Qt::CaseInsensitive) != 0)
        return QStringLiteral("invalid signature");
    // An empty string means the signature is good, which is what handleRequest tests for.
    return {};
}

DirectoryServer::Answer DirectoryServer::api(const QString& rest) const {
    QStringList s = rest.split(u'/');
    // One trailing slash is forgiven: "companies/" splits into "companies" and an empty piece,
    // which is dropped. "companies//" keeps one empty piece and matches no shape.
    if (s.size() > 1 && s.last().isEmpty()) s.removeLast();
    for (QString& segment : s)
        segment = decoded(segment);
    // A path fits a shape when the number of segments is equal and each named part is the same;
    // nullptr stands for any one segment.
    const auto is = [&](std::initializer_list<const char*> shape) {
        if (qsizetype(shape.size()) != s.size()) return false;
        qsizetype i = 0;
        for (const char* part : shape) {
            if (part && s[i] != QLatin1String(part)) return false;
            ++i;
        }
        return true;
    };

    if (is({"companies"})) return json(sample::companies());
    if (is({"location", "country", "list"})) return json(sample::countries());
    // The sample tables hold country codes in lower case and state codes in upper case and are
    // compared exactly, so the codes are converted here and below.
    if (is({"location", "country", nullptr, "state", "list"}))
        return json(sample::states(s[2].toLower()));
    if (is({"location", "country", nullptr, "state", nullptr, "city", "list"}))
        return json(sample::cities(s[2].toLower(), s[4].toUpper()));
    if (is({"location", "info", "get", "lat", nullptr, "long", nullptr})) {
        bool latOk = false;
        bool lonOk = false;
        const double lat = s[4].toDouble(&latOk);
        const double lon = s[6].toDouble(&lonOk);
        if (!latOk || !lonOk) return error(QStringLiteral("invalid coordinates"));
        return json(sample::locationInfo(lat, lon));
    }
    // The company is passed on as written because its name is matched with its letter case. An
    // unknown company yields an empty object, not an error.
    if (is({"search", "company", nullptr, "country", nullptr, "state", nullptr}))
        return json(sample::searchReps(s[2], s[4].toLower(), s[6].toUpper(), options_.reps));
    return error(QStringLiteral("unknown path"));
}

DirectoryServer::Answer DirectoryServer::site(const QString& path) const {
    static const QRegularExpression user(QStringLiteral("^/users/(\\d+)$"));
    // Any run of digits gets a page or a picture, whether or not a search has returned that uid.
    static const QRegularExpression picture(
        QStringLiteral("^/files/pictures/picture-(\\d+)\\.jpg$"));
    // Answered below with a JPEG content type over plain text, so a client gets past the header
    // and fails on decoding.
    static const QRegularExpression broken(QStringLiteral("^/files/pictures/broken-[^/]+\\.jpg$"));
    static const QHash<QString, QString> pages = {
        {"/", "Tovrana Directory"},          {"/content/tovrana-locator", "Tovrana Locator"},
        {"/addlisting", "Add Your Listing"}, {"/treasure", "Tovrana Treasure"},
        {"/twitter", "Follow Tovrana"},      {"/pinterest", "Tovrana Boards"},
    };

    // The lookup is exact: "/treasure" is found, "/treasure/" ends in the 404 below.
    if (const auto it = pages.constFind(path); it != pages.constEnd())
        return {200, "text/html; charset=utf-8", page(*it)};
    if (const auto m = user.match(path); m.hasMatch())
        return {200, "text/html; charset=utf-8", page(QStringLiteral("Rep %1").arg(m.captured(1)))};
    if (const auto m = picture.match(path); m.hasMatch())
        return {200, "image/jpeg", sample::pictureJpeg(m.captured(1))};
    if (broken.match(path).hasMatch()) return {200, "image/jpeg", "these bytes are not a picture"};
    return {404, "text/html; charset=utf-8", page(QStringLiteral("Not Found"))};
}

DirectoryServer::Answer DirectoryServer::control(const QString& path, const QString& query) {
    const QUrlQuery q(query);
    const auto value = [&](const char* name) { return queryValue(q, name); };
    const QString command = path.mid(controlPrefix.size());

    if (command == u"requests") return json(log_);
    if (command == u"reset") {
        log_ = {};
        ++resets_;
        faults_.clear();
        extras_.clear();
        return json(QJsonObject{{"ok", true}});
    }
    if (command == u"extra") return addExtra(command, value("path"), value("json"));
    if (command == u"fault") return addFault(q);
    if (command == u"reps") {
        bool ok = false;
        const int count = value("count").toInt(&ok);
        if (!ok || count < 0 || count > maxReps) return error(QStringLiteral("bad count"), 400);
        options_.reps = count;
        return json(QJsonObject{{"ok", true}});
    }
    return error(QStringLiteral("unknown control"), 404);
}

DirectoryServer::Answer DirectoryServer::addFault(const QUrlQuery& q) {
    const auto value = [&](const char* name) { return queryValue(q, name); };
    Fault fault{value("path"), value("kind"), value("ms").toInt(), value("times").toInt(),
                value("location")};
    if (q.hasQueryItem(QStringLiteral("status"))) fault.status = value("status").toInt();
    fault.bytes = value("bytes").toLongLong();
    fault.declared = value("declared") != u"0";
    if (!faultKinds.contains(fault.kind)) return error(QStringLiteral("unknown fault kind"), 400);
    if (fault.ms < 0 || fault.remaining < 0) return error(QStringLiteral("bad numbers"), 400);
    if (fault.kind == u"redirect" &&
        (fault.location.isEmpty() || fault.status < 300 || fault.status > 399))
        return error(QStringLiteral("a redirect needs a location and a 3xx status"), 400);
    if (fault.kind == u"trickle" && fault.ms == 0)
        return error(QStringLiteral("a trickle needs ms"), 400);
    if (fault.kind == u"huge" && fault.bytes <= 0)
        return error(QStringLiteral("a huge answer needs bytes"), 400);
    // A new fault for the same prefix replaces the old one.
    faults_.removeIf([&](const Fault& f) { return f.prefix == fault.prefix; });
    faults_.append(fault);
    return json(QJsonObject{{"ok", true}});
}

DirectoryServer::Answer DirectoryServer::addExtra(const QString& command, const QString& prefix,
                                                  const QString& json) {
    // Text that does not parse gives a null document, so bad JSON and a valid array are refused by
    // the same test.
    const QJsonDocument entries = QJsonDocument::fromJson(json.toUtf8());
    if (!entries.isObject()) return error(QStringLiteral("json must be an object"), 400);
    // Extras pile up, even for the same prefix; where keys clash, the one added last wins.
    extras_.append({prefix, entries.object()});
    // The parameter `json` hides the function of that name, hence the qualified call.
    return DirectoryServer::json(QJsonObject{{"ok", true}, {command, prefix}});
}

std::optional<DirectoryServer::Fault> DirectoryServer::takeFault(const QString& rest) {
    // The longest matching prefix wins.
    qsizetype best = -1;
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        const QString& prefix = faults_[i].prefix;
        if (!matches(prefix, rest)) continue;
        // The strict comparison lets the fault stored earlier win between prefixes of equal
        // length.
        if (best < 0 || prefix.size() > faults_[best].prefix.size()) best = i;
    }
    if (best < 0) return std::nullopt;
    // A copy, because the next line may remove the stored fault.
    const Fault fault = faults_[best];
    // A fault with 2 uses left drops to 1 and stays, then drops to 0 and is removed, so the third
    // request is normal. One stored with 0 is not counted down.
    if (fault.remaining > 0 && --faults_[best].remaining == 0) faults_.removeAt(best);
    return fault;
}

DirectoryServer::Answer DirectoryServer::withExtras(const QString& rest, Answer answer) const {
    if (answer.contentType != "application/json") return answer;
    QJsonObject object;
    bool added = false;
    for (const Extra& extra : extras_) {
        if (!matches(extra.prefix, rest)) continue;
        // The body is parsed once, at the first match, so later extras add to the same object.
        if (!added) object = QJsonDocument::fromJson(answer.body).object();
        added = true;
        for (auto it = extra.entries.begin(); it != extra.entries.end(); ++it)
            object.insert(it.key(), it.value());
    }
    // With no match the answer goes back untouched instead of being parsed and written again.
    return added ? json(object, answer.status) : answer;
}
