/*
 * Starts the app's core on folders under a temporary directory, with loopback addresses as the
 * default peers. The file helpers resolve names through the same folders the core was given, so a
 * test reads what the app stored and can plant what it will find.
 */
#include "app_fixture.h"
#include "file_bytes.h"

#include "tov/core_startup.h"

#include <QFile>
#include <QStandardPaths>

namespace testing {

tov::AppSettings testSettings(const QString& apiBase, const QString& key, quint16 probePort) {
    tov::AppSettings s;
    s.apiBase = apiBase;
    s.apiUser = "primary";
    s.apiKey = key;
    s.siteRoot = "http://127.0.0.1:9";
    s.siteBlog = "http://127.0.0.1:9/blog";
    s.probeHost = "127.0.0.1";
    s.probePort = probePort;
    s.contactSupport = "support@tovrana.invalid";
    s.contactDeveloper = "developer@tovrana.invalid";
    return s;
}

// `dir` is declared before `folders`, so its path exists when this initialiser uses it. A
// `documents` folder passed in lies outside `dir`'s ownership and outlives the fixture.
AppFixture::AppFixture(tov::AppSettings settings, int debugLevel, const QString& documents)
    : folders(documents.isEmpty() ? dir.path() + "/documents" : documents,
              dir.path() + "/resources", dir.path() + "/tmp") {
    failOnReportedFailures();
    QStandardPaths::setTestModeEnabled(true);
    ctx = tov::startCore({clock, folders, http, native}, std::move(settings));
    ctx->offlineMarker = &marker;
    ctx->utils_debug_level = debugLevel;
}

QByteArray AppFixture::documentFile(const QString& name) const {
    return fileBytes(folders.documentsPath(name));
}

void AppFixture::writeDocumentFile(const QString& name, const QByteArray& bytes,
                                   qint64 ageSeconds) {
    const QString path = folders.documentsPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
    // Set after the close, since a later write would renew the file's time. The age counts back
    // from the manual clock: at 1000 s, an age of 60 gives 940.
    platform::Folders::touch(path, clock.nowSeconds() - ageSeconds);
}

} // namespace testing
