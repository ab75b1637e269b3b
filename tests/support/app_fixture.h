#pragma once

// A fresh app context for a test: a private documents folder, the manual clock, recording
// native services and a recording offline marker, with the real HTTP client.
#include "tov/app_context.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "platform/native.h"

#include <QTemporaryDir>

#include <memory>

namespace testing {

// Keeps every alert the app shows; a test answers them by number.
class RecordingNative : public platform::NativeServices {
public:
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
        if (alerts[i].onComplete) alerts[i].onComplete({"clicked", n});
    }
    std::vector<Alert> alerts;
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
    // Makes `our` through start-up steps 1 to 26 (no widgets, no probe). A documents folder
    // given keeps what an earlier fixture stored there, as a second run of the app would.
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
    RecordingNative native;
    RecordingMarker marker;
    std::unique_ptr<tov::AppContext> ctx;
    tov::AppContext& our() { return *ctx; }
};

} // namespace testing
