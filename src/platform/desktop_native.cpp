#include "desktop_native.h"

#include "call_in.h"
#include "save_file.h"
#include "text.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

int httpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString keyName(int key) {
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace) return "back";
    return QKeySequence(key).toString(QKeySequence::PortableText).toLower();
}

// The stand-in web view: loads the page with a GET and reports its events.
class DesktopWebView final : public QObject, public WebView {
public:
    DesktopWebView(QNetworkAccessManager& network, const RequestPolicy& policy, const QRectF& frame,
                   const QString& url, NativeServices::WebPageListener listener)
        : _frame(frame)
        , _url(url)
        , _listener(std::move(listener)) {
        report("started");
        _reply = policy.get(network, url);
        // The page is not drawn: it is read as it comes only so that the policy counts it.
        connect(_reply, &QNetworkReply::readyRead, this, [this] { RequestPolicy::read(_reply); });
        connect(_reply, &QNetworkReply::finished, this, [this] {
            QNetworkReply* reply = std::exchange(_reply, nullptr);
            reply->deleteLater();
            if (RequestPolicy::isAnswer(reply))
                report("loaded");
            else
                report("failed", RequestPolicy::failureText(reply));
        });
    }
    ~DesktopWebView() override { remove(); }

    QRectF frame() const override { return _frame; }
    QString url() const override { return _url; }
    bool isRemoved() const override { return _removed; }
    void remove() override {
        _removed = true;
        if (QNetworkReply* reply = std::exchange(_reply, nullptr)) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }

private:
    void report(const QString& type, const QString& errorMessage = {}) {
        QTimer::singleShot(0, this, [this, event = WebPageEvent{_url, type, errorMessage}] {
            if (!_removed && _listener) callIn("web view listener", [&] { _listener(event); });
        });
    }

    QRectF _frame;
    QString _url;
    NativeServices::WebPageListener _listener;
    QNetworkReply* _reply = nullptr;
    bool _removed = false;
};

// One download in flight, owned by its reply: writes the answer into its file as it comes
// and reports the phases. The file replaces an earlier one only once the whole answer is in.
class Download final : public QObject {
public:
    Download(QNetworkReply* reply, QString folder, DownloadEvent event,
             NativeServices::DownloadListener listener)
        : QObject(reply)
        , _reply(reply)
        , _folder(std::move(folder))
        , _file(event.path)
        , _event(std::move(event))
        , _listener(std::move(listener)) {
        connect(reply, &QNetworkReply::metaDataChanged, this, &Download::begin);
        connect(reply, &QNetworkReply::readyRead, this, &Download::receive);
        connect(reply, &QNetworkReply::finished, this, &Download::finish);
    }

private:
    // The answer has begun once its head or its first bytes are in; an interim 1xx head and
    // the head of a redirect that is followed are not the answer yet. A download stopped at
    // its head (inside the policy's own handler of it) has ended before this runs and never
    // begins.
    void begin() {
        if (_began || _ended || !isAnswersHead()) return;
        _began = true;
        if (!QDir().mkpath(_folder) || !_file.open()) return failWrite();
        report("began");
    }

    // A final status, but for those that Qt follows when they name a Location; any other 3xx
    // is an answer.
    bool isAnswersHead() const {
        static const QList<int> followed = {301, 302, 303, 305, 307, 308};
        const int status = httpStatus(_reply);
        return status >= 200 && !(followed.contains(status) && _reply->hasRawHeader("Location"));
    }

    void receive() {
        begin();
        const QByteArray bytes = RequestPolicy::read(_reply);
        if (_file.isOpen() && !_file.write(bytes)) failWrite();
    }

    // The file cannot be written: the transfer stops and finish() reports the reason.
    void failWrite() {
        _failure = _file.errorString();
        if (_failure.isEmpty()) _failure = "Cannot write " + _file.fileName();
        if (!_reply->isFinished()) _reply->abort();
    }

    void finish() {
        _reply->deleteLater();
        // The rest of the answer (past the size bound, the reply is marked as stopped).
        if (_failure.isEmpty() && RequestPolicy::isAnswer(_reply)) receive();
        if (_failure.isEmpty() && !RequestPolicy::isAnswer(_reply))
            _failure = RequestPolicy::failureText(_reply);
        if (_failure.isEmpty() && !_file.commit()) _failure = _file.errorString();
        _ended = true;
        if (!_failure.isEmpty()) {
            _file.cancel();
            return report("ended", true, _failure);
        }
        report("ended");
    }

    void report(const QString& phase, bool isError = false, const QString& errorText = {}) {
        if (!_listener) return;
        DownloadEvent e = _event;
        e.phase = phase;
        e.isError = isError;
        e.status = httpStatus(_reply);
        e.errorText = errorText;
        callIn("download listener", [&] { _listener(e); });
    }

    QNetworkReply* _reply;
    QString _folder;
    SaveFile _file;
    DownloadEvent _event;
    NativeServices::DownloadListener _listener;
    bool _began = false;
    bool _ended = false;
    QString _failure; // why the download fails: the file or the transfer
};

} // namespace

namespace {
// A link's field percent-encoded: everything but the unreserved letters, digits, "-", ".",
// "_" and "~" (API paths escape more, but a mail address reads better with its dots).
QString fieldEscape(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString mailtoUrl(const MailMessage& mail) {
    // "@" separates the address's parts and means nothing else in a mailto: path, so it stays.
    QString url = "mailto:" + fieldEscape(mail.to).replace("%40", "@");
    QStringList query;
    if (!mail.subject.isEmpty()) query << "subject=" + fieldEscape(mail.subject);
    if (!mail.body.isEmpty()) {
        // Line breaks in a mailto: body are CR LF.
        QString body = mail.body;
        body.replace("\r\n", "\n").replace('\n', "\r\n");
        query << "body=" + fieldEscape(body);
    }
    return query.isEmpty() ? url : url + '?' + query.join('&');
}

QString smsUrl(const TextMessage& message) {
    const QString url = "sms:" + fieldEscape(message.number);
    return message.body.isEmpty() ? url : url + "?body=" + fieldEscape(message.body);
}

DesktopNative::DesktopNative(const Folders& folders, AlertFunction showAlert, QObject* parent)
    : QObject(parent)
    , _folders(folders)
    , _showAlert(std::move(showAlert))
    , _network(new QNetworkAccessManager(this)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

DesktopNative::~DesktopNative() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void DesktopNative::showAlert(const QString& title, const QString& text, const QStringList& buttons,
                              AlertCallback onComplete) {
    if (_showAlert) _showAlert(title, text, buttons, std::move(onComplete));
}

bool DesktopNative::openUrl(const QString& url) {
    const QUrl parsed = QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(parsed);
}

bool DesktopNative::showMailComposer(const MailMessage& mail) {
    return openUrl(mailtoUrl(mail));
}

bool DesktopNative::showTextComposer(const TextMessage& message) {
    return openUrl(smsUrl(message));
}

void DesktopNative::downloadFile(const QString& url, const QString& fileName,
                                 DownloadListener listener) {
    DownloadEvent event{.url = url, .fileName = fileName};
    if (!isBareFileName(fileName)) {
        event.phase = "ended";
        event.isError = true;
        event.errorText = "Refused file name \"" + fileName + "\": not a bare name";
        if (listener)
            QTimer::singleShot(0, this, [listener = std::move(listener), event] {
                callIn("download listener", [&] { listener(event); });
            });
        return;
    }
    event.path = _folders.temporaryPath(fileName);
    new Download(_policy.get(*_network, url), _folders.temporary(), std::move(event),
                 std::move(listener));
}

std::unique_ptr<WebView> DesktopNative::createWebView(const QRectF& frame, const QString& url,
                                                      WebPageListener listener) {
    return std::make_unique<DesktopWebView>(*_network, _policy, frame, url, std::move(listener));
}

void DesktopNative::requestExit() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void DesktopNative::addKeyListener(KeyListener listener) {
    _keyListeners.push_back(std::move(listener));
}

bool DesktopNative::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || _keyListeners.empty()) return false;
    // Qt offers an ignored key event to each parent widget in turn: still the same event.
    if (event == _lastKey.event && type == _lastKey.type && !_lastKey.handled &&
        _lastKey.receiver && watched == _lastKey.receiver->parent()) {
        _lastKey.receiver = watched;
        return false;
    }

    const KeyEvent keyEvent{keyName(key->key()), type == QEvent::KeyPress ? "down" : "up"};
    bool handled = false;
    // A copy: a listener may add another one.
    const auto listeners = _keyListeners;
    for (const KeyListener& listener : listeners)
        callIn("key listener", [&] { handled = listener(keyEvent) || handled; });
    _lastKey = {event, type, watched, handled};
    return handled;
}

} // namespace platform
