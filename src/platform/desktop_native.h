#pragma once

#include "folders.h"
#include "native.h"
#include "network_policy.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QNetworkAccessManager;

namespace platform {

// The mailto: link of a mail, its address and every field percent-encoded ("@" kept).
QString mailtoUrl(const MailMessage& mail);
// The sms: link of a text message, its number and body percent-encoded.
QString smsUrl(const TextMessage& message);

// The native services of the desktop build. Links and composers go to QDesktopServices (the
// composers as mailto: and sms: links), downloads land in the temporary folder (both they and
// the web view follow redirects only to the address's own host and end past the bounds of
// the request policy), the Escape and Backspace keys stand for the hardware back key, and the
// web view is a stand-in that loads the page without drawing it. Alerts go to the function
// given at construction, so that the display can draw them. Make it after the QApplication.
class DesktopNative final : public QObject, public NativeServices {
    Q_OBJECT
public:
    using AlertFunction = std::function<void(const QString& title, const QString& text,
                                             const QStringList& buttons, AlertCallback)>;

    // Services that download into folders.temporary() and show alerts through showAlert.
    DesktopNative(const Folders& folders, AlertFunction showAlert, QObject* parent = nullptr);
    ~DesktopNative() override;

    // Hands the alert to the function given at construction.
    void showAlert(const QString& title, const QString& text, const QStringList& buttons,
                   AlertCallback onComplete) override;
    // Opens the link with QDesktopServices; false for a link that is not a URL with a scheme.
    bool openUrl(const QString& url) override;
    // Opens a mailto: link with every field percent-encoded. A mailto: link carries no
    // attachments, so the desktop leaves them out.
    bool showMailComposer(const MailMessage& mail) override;
    // Opens an sms: link with every field percent-encoded.
    bool showTextComposer(const TextMessage& message) override;
    // Downloads with a GET; a file name that is empty, holds "/", "\" or "..", or is an
    // absolute path is refused with a single error event and nothing is requested. An HTTP
    // error status is still an answer: its body is written and the download ends.
    void downloadFile(const QString& url, const QString& fileName,
                      DownloadListener listener) override;
    // A stand-in web view that fetches the page and reports "started", then "loaded" for any
    // HTTP answer or "failed" when none came; it keeps its frame but draws nothing.
    std::unique_ptr<WebView> createWebView(const QRectF& frame, const QString& url,
                                           WebPageListener listener) override;
    // Quits the application's event loop once control returns to it.
    void requestExit() override;
    // Adds a listener of the key events that reach a widget of the application.
    void addKeyListener(KeyListener listener) override;
    // The desktop build runs as the app itself, never in the phone simulator.
    bool isSimulator() const override { return false; }

    // The bound on the whole transfer of a download or a web view's page (two minutes).
    void setTransferBoundMs(int ms) { _policy.transferBoundMs = ms; }
    // The bound on the size of a download or a web view's page (RequestPolicy's).
    void setAnswerBoundBytes(qint64 bytes) { _policy.answerBoundBytes = bytes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Folders& _folders;
    AlertFunction _showAlert;
    QNetworkAccessManager* _network;
    RequestPolicy _policy; // downloads and web views, like the app's requests
    std::vector<KeyListener> _keyListeners;
    // The last key event offered to the listeners, to recognise it when Qt hands it on to
    // the parent widgets of a widget that ignored it.
    struct OfferedKey {
        const QEvent* event = nullptr;
        int type = 0;
        QPointer<QObject> receiver;
        bool handled = false;
    } _lastKey;
};

} // namespace platform
