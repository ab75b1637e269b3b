#pragma once

#include <QDir>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

// What a native alert hands its callback when it closes.
struct AlertAnswer {
    QString action = "clicked"; // "clicked" when a button was pressed
    int index = 0;              // the pressed button's number, from 1
};

// A mail for the mail composer.
struct MailMessage {
    QString to; // one recipient address
    QString subject;
    QString body;            // plain text
    QStringList attachments; // paths of files to attach as text
};

// A message for the text-message composer.
struct TextMessage {
    QString number; // the recipient's number
    QString body;
};

// One report of a file download. A download that gets an answer reports "began" when the
// answer starts and "ended" once the file is written; a failure reports once with isError.
struct DownloadEvent {
    QString phase;        // "began" or "ended"
    bool isError = false; // no answer, a broken transfer, or a file name that was refused
    QString url;          // the URL as the caller gave it
    QString fileName;     // the file's name in the temporary folder
    QString path;         // the file's full path
    int status = 0;       // the HTTP status once an answer arrived, else 0
    QString errorText;
};

// One hardware key event.
struct KeyEvent {
    QString keyName; // "back" for the back key; other keys by their own name
    QString phase;   // "down" (pressed) or "up" (released)
};

// One event of a web view's page.
struct WebPageEvent {
    QString url;
    QString type;         // "started", "loaded" or "failed"
    QString errorMessage; // set when the type is "failed"
};

// A native web view placed over the display. Removing it (or destroying it) ends its events.
class WebView {
public:
    virtual ~WebView() = default;
    // The place and size in content points.
    virtual QRectF frame() const = 0;
    // The page's address as it was asked for.
    virtual QString url() const = 0;
    // Takes the view off the screen; it reports no more page events.
    virtual void remove() = 0;
    // True once remove() was called.
    virtual bool isRemoved() const = 0;
};

// True for a file name that stays in the folder it is put in: not empty, without "/", "\" or
// "..", and not an absolute path. downloadFile takes only such names.
inline bool isBareFileName(const QString& name) {
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains("..") &&
           !QDir::isAbsolutePath(name);
}

// True for an http or https address with a host, the only links worth handing the browser:
// another scheme could run script, dial or read files.
inline bool isWebLink(const QString& link) {
    const QUrl url(link);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty();
}

// The phone's native services as the app sees them. Every call returns at once; callbacks
// and listeners run later from the event loop. The desktop build is DesktopNative; tests use
// a recording implementation that a test drives by hand.
class NativeServices {
public:
    using AlertCallback = std::function<void(const AlertAnswer&)>;
    using DownloadListener = std::function<void(const DownloadEvent&)>;
    // Answers true when it handled the event, so the system takes no action of its own.
    using KeyListener = std::function<bool(const KeyEvent&)>;
    using WebPageListener = std::function<void(const WebPageEvent&)>;
    virtual ~NativeServices() = default;

    // Alerts.

    // Shows an alert with a title, a text and numbered buttons; returns at once, the
    // callback runs later from the event loop when a button is pressed.
    virtual void showAlert(const QString& title, const QString& text, const QStringList& buttons,
                           AlertCallback onComplete) = 0;

    // Handing the user over to the device.

    // Opens a link in the browser, or a "tel:" link in the dialler; true when it could open.
    virtual bool openUrl(const QString& url) = 0;
    // Opens the mail composer filled with the mail; true when it could open.
    virtual bool showMailComposer(const MailMessage& mail) = 0;
    // Opens the text-message composer filled with the message; true when it could open.
    virtual bool showTextComposer(const TextMessage& message) = 0;
    // Downloads url into the temporary folder as fileName, reporting to listener; a name
    // that is not a bare file name is refused with one error event.
    virtual void downloadFile(const QString& url, const QString& fileName,
                              DownloadListener listener) = 0;
    // Shows the page at url in a web view placed at frame; the view reports to listener.
    virtual std::unique_ptr<WebView> createWebView(const QRectF& frame, const QString& url,
                                                   WebPageListener listener) = 0;

    // The system.

    // Asks the system to close the app, after the current event has been handled.
    virtual void requestExit() = 0;
    // Adds a listener of the hardware keys; the event counts as handled when any says so.
    virtual void addKeyListener(KeyListener listener) = 0;
    // True when the app runs in the phone simulator rather than on a device.
    virtual bool isSimulator() const = 0;
};

} // namespace platform
