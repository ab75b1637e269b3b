#pragma once

// A fresh app context for a test: a private documents folder, the manual clock, recording
// native services and a recording offline marker, with the real HTTP client. A reported
// failure fails the test function that made it (reported_failures.h).
#include "reported_failures.h"

#include "tov/app_context.h"
#include "tov/offline_marker.h"

#include "platform/call_in.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "platform/native.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testing {

// Keeps every alert the app shows; a test answers them by number. It also records what the
// app hands the device (links, composers, downloads, web views, quit requests) and lets a test
// end downloads, send page events and press keys by hand. Like the platform, it reports what
// a callback throws and goes on.
class RecordingNative : public platform::NativeServices {
public:
    // Completed downloads are written into temporaryFolder; none when it is empty.
    explicit RecordingNative(QString temporaryFolder = {})
        : temporaryFolder(std::move(temporaryFolder)) {}

    struct Alert {
        QString title;
        QString text;
        QStringList buttons;
        AlertCallback onComplete;
    };
    void showAlert(const QString& title, const QString& text, const QStringList& buttons,
                   AlertCallback onComplete) override {
        alerts.push_back({title, text, buttons, std::move(onComplete)});
    }
    // Presses button n (from 1) of alert i.
    void answer(int i, int n) {
        if (alerts[i].onComplete)
            platform::callIn("alert answer", [&] { alerts[i].onComplete({"clicked", n}); });
    }
    std::vector<Alert> alerts;

    struct Download {
        QString url;
        QString fileName;
        DownloadListener listener;
    };
    struct WebViewRecord {
        QRectF frame;
        QString url;
        WebPageListener listener;
        bool removed = false;
    };

    bool openUrl(const QString& url) override {
        openedUrls << url;
        return canOpenUrls;
    }
    bool showMailComposer(const platform::MailMessage& mail) override {
        mails.push_back(mail);
        return canMail;
    }
    bool showTextComposer(const platform::TextMessage& message) override {
        texts.push_back(message);
        return canText;
    }
    void downloadFile(const QString& url, const QString& fileName,
                      DownloadListener listener) override {
        downloads.push_back({url, fileName, std::move(listener)});
    }
    // Ends download i as the platform would: on success the body is written as the file and
    // "began" and "ended" are reported; on failure (or for a name that is not a bare file
    // name) one error event.
    void completeDownload(int i, bool success, const QByteArray& body = {}) {
        const Download d = downloads[i]; // a listener may start another download
        platform::DownloadEvent e{.phase = "ended", .url = d.url, .fileName = d.fileName};
        const bool bare = platform::isBareFileName(d.fileName);
        if (bare && !temporaryFolder.isEmpty()) e.path = temporaryFolder + '/' + d.fileName;
        if (!success || !bare) {
            e.isError = true;
            e.errorText = "download failed";
        } else {
            if (!e.path.isEmpty() && QDir().mkpath(temporaryFolder)) {
                QFile file(e.path);
                if (file.open(QIODevice::WriteOnly)) file.write(body);
            }
            e.status = 200;
            e.phase = "began";
            report(d, e);
            e.phase = "ended";
        }
        report(d, e);
    }
    std::unique_ptr<platform::WebView> createWebView(const QRectF& frame, const QString& url,
                                                     WebPageListener listener) override {
        webViews.push_back(
            std::make_shared<WebViewRecord>(WebViewRecord{frame, url, std::move(listener)}));
        return std::make_unique<RecordedWebView>(webViews.back());
    }
    // Sends a page event to web view i unless it has been removed.
    void sendPageEvent(int i, const QString& type, const QString& errorMessage = {}) {
        const WebViewRecord v = *webViews[i];
        if (!v.removed && v.listener)
            platform::callIn("web view listener", [&] { v.listener({v.url, type, errorMessage}); });
    }
    void requestExit() override { ++exitRequests; }
    void addKeyListener(KeyListener listener) override {
        keyListeners.push_back(std::move(listener));
    }
    // Sends a key event ("back", "down" or "up") to every listener; true when one handled it.
    bool sendKey(const QString& keyName, const QString& phase) {
        bool handled = false;
        for (const KeyListener& l : std::vector<KeyListener>(keyListeners))
            platform::callIn("key listener", [&] { handled = l({keyName, phase}) || handled; });
        return handled;
    }
    bool isSimulator() const override { return simulator; }

    QString temporaryFolder;
    // What openUrl and the composers answer.
    bool canOpenUrls = true;
    bool canMail = true;
    bool canText = true;
    bool simulator = false;
    QStringList openedUrls;
    std::vector<platform::MailMessage> mails;
    std::vector<platform::TextMessage> texts;
    std::vector<Download> downloads;
    std::vector<std::shared_ptr<WebViewRecord>> webViews;
    int exitRequests = 0;
    std::vector<KeyListener> keyListeners;

private:
    static void report(const Download& d, const platform::DownloadEvent& e) {
        if (d.listener) platform::callIn("download listener", [&] { d.listener(e); });
    }

    class RecordedWebView final : public platform::WebView {
    public:
        explicit RecordedWebView(std::shared_ptr<WebViewRecord> record)
            : _record(std::move(record)) {}
        ~RecordedWebView() override { remove(); }
        QRectF frame() const override { return _record->frame; }
        QString url() const override { return _record->url; }
        void remove() override { _record->removed = true; }
        bool isRemoved() const override { return _record->removed; }

    private:
        std::shared_ptr<WebViewRecord> _record;
    };
};

class RecordingMarker : public tov::OfflineMarker {
public:
    void createOfflineLabel() override {
        ++created;
        shown = true;
    }
    void deleteOfflineLabel() override {
        ++deleted;
        shown = false;
    }
    bool shown = false;
    int created = 0;
    int deleted = 0;
};

// Settings that point at a directory (or nowhere) and probe a port that answers or not.
tov::AppSettings testSettings(const QString& apiBase = "http://127.0.0.1:9/tov/api/",
                              const QString& key = "tovranademo0000000000000000000000000000k",
                              quint16 probePort = 9);

class AppFixture {
public:
    // Makes `our` with its core modules and the device identifier through the core's start-up
    // (tov::startCore: no widgets, no probe, no requests). A documents folder given keeps what
    // an earlier fixture stored there, as a second run of the app would.
    explicit AppFixture(tov::AppSettings settings = testSettings(), int debugLevel = 0,
                        const QString& documents = {});

    QString documents() const { return folders.documents(); }
    // The text of a file in the documents folder; empty when there is none.
    QByteArray documentFile(const QString& name) const;
    void writeDocumentFile(const QString& name, const QByteArray& bytes, qint64 ageSeconds = 0);

    QTemporaryDir dir;
    platform::ManualClock clock;
    platform::Folders folders;
    platform::Http http;
    RecordingNative native{folders.temporary()};
    RecordingMarker marker;
    std::unique_ptr<tov::AppContext> ctx;
    tov::AppContext& our() { return *ctx; }
};

} // namespace testing
