// HTTPS: the loopback directory with a certificate of an authority made for the test. The app
// refuses it while the system does not trust that authority (an error, then the copy stored
// before) and accepts it once the system's trust store holds it. Qt's OpenSSL backend reads
// the trust store folder (/etc/ssl/certs) and not SSL_CERT_FILE or SSL_CERT_DIR, so the
// executable is run in a mount namespace of its own in which that folder holds the authority.
#include "support/app_fixture.h"
#include "support/directory_process.h"
#include "support/file_bytes.h"
#include "support/skips.h"
#include "support/test_authority.h"
#include "tov/event_log.h"

#include "platform/desktop_native.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString companies = "companies";

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The name the app stores an answer under: its address with each character but an ASCII
// letter or digit made "_", and ".cache".
QString storedName(const QString& url) {
    QString name = url;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = u'_';
    return name + ".cache";
}

// Runs `command` (the app's executable and its arguments), in a mount namespace in which
// /etc/ssl/certs is `store` when one is given; its exit code, -1 when it did not end in 20 s.
// Without root the namespace needs a user namespace of its own as well.
int runToEnd(const QStringList& command, const std::optional<QString>& store) {
    QStringList args = command;
    QString program = args.takeFirst();
    if (store) {
        const QString bind = R"(mount --bind "$0" /etc/ssl/certs && exec "$@")";
        const QStringList own = geteuid() == 0
                                    ? QStringList{"--mount"}
                                    : QStringList{"--user", "--map-root-user", "--mount"};
        args = own + QStringList{"sh", "-c", bind, *store, program} + args;
        program = "unshare";
    }
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const QByteArray console = process.readAllStandardError();
    testing::passOnReportedFailures(console);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("%s", console.constData());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Whether this machine lets a process see a trust store of its own.
bool ownTrustStoreAllowed(const QString& store) {
    return runToEnd({"true"}, store) == 0;
}

} // namespace

class TestTls : public QObject {
    Q_OBJECT

    TestAuthority authority;
    TestAuthority another; // whose certificates the directory never shows
    DirectoryProcess directory;

    // Serves HTTPS with a certificate of the test's authority for the names given.
    bool serve(const QStringList& names = {"IP:127.0.0.1", "DNS:localhost"}, int days = 2) {
        const auto server = authority.issue(names, days);
        if (!server) qWarning("%s", qPrintable(authority.error()));
        return server && directory.startTls(*server) && directory.reset();
    }

private slots:
    void initTestCase() {
        QVERIFY2(authority.isValid(), qPrintable(authority.error()));
        QVERIFY2(another.isValid(), qPrintable(another.error()));
    }
    void init() { testing::failOnReportedFailures(); }

    // This process's system trust lacks the test's authority: the request fails with no
    // answer, and the copy stored before is served, unchanged on disk.
    void anUntrustedCertificateGivesTheErrorThenTheStoredCopy() {
        QVERIFY(serve());
        testing::AppFixture f(
            testing::testSettings(directory.apiBase(), directory.key(), directory.port()));
        f.http.setTransferTimeoutMs(3000);
        auto& u = *f.our().urldata;
        const QJsonObject old{{"Old Co", QJsonObject{{"name", "Old Co"}}}};
        u.cache(old, u.flatten(companies));
        const QByteArray before = f.documentFile(u.flatten(companies) + ".cache");
        f.clock.advance(120000); // older than any cache time: no copy is served at once

        EventLog log(f.our(), {companies});
        u.get(companies);
        QTRY_COMPARE(log.events.size(), 3);
        QCOMPARE(log.names(), (QStringList{"urldata.loading.companies", "urldata.error.companies",
                                           "urldata.got.companies"}));
        QVERIFY(!log.events[1].data);
        QCOMPARE(log.events[2].stale, std::optional<int>(1));
        QCOMPARE(log.events[2].data, std::optional<QJsonValue>(old));
        QCOMPARE(f.documentFile(u.flatten(companies) + ".cache"), before);
        QCOMPARE(directory.requests().size(), 0); // refused before any request was sent
    }

    // The device's own requests (a rep's picture, a web view's page) refuse it too.
    void theDevicesRequestsRefuseIt_data() {
        QTest::addColumn<bool>("download");
        QTest::newRow("a picture download") << true;
        QTest::newRow("a web view") << false;
    }
    void theDevicesRequestsRefuseIt() {
        QFETCH(bool, download);
        QVERIFY(serve());
        QTemporaryDir dir;
        const platform::Folders folders(dir.filePath("documents"), dir.filePath("resources"),
                                        dir.filePath("tmp"));
        QStringList failures; // written by the listeners, which the services keep
        platform::DesktopNative native(folders, {});
        const QString picture = directory.siteRoot() + "/files/pictures/picture-100001.jpg";
        std::unique_ptr<platform::WebView> view;
        if (download) {
            native.downloadFile(picture, "picture.jpg", [&](const platform::DownloadEvent& e) {
                if (e.isError) failures << e.errorText;
            });
        } else {
            view = native.createWebView({0, 52, 320, 433}, picture,
                                        [&](const platform::WebPageEvent& e) {
                                            if (e.type == "failed") failures << e.errorMessage;
                                        });
        }
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("SSL handshake failed"), qPrintable(failures[0]));
        QVERIFY(!QFile::exists(folders.temporaryPath("picture.jpg")));
        QCOMPARE(directory.requests().size(), 0);
    }

    // The executable with the system's trust store as it is, or with a store of its own: it
    // takes the directory's answers only from a certificate that store vouches for, for the
    // address it asked and still valid. A refused run keeps its stored copy byte for byte.
    void theExecutableTrustsWhatTheSystemStoreTrusts_data() {
        // The store: "" the system's; "own" or "another" a store of its own, of the test's
        // authority or of another one.
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("accepted");
        const QStringList ours{"IP:127.0.0.1", "DNS:localhost"};
        QTest::newRow("the system's store") << "" << ours << 2 << false;
        QTest::newRow("another authority in the store") << "another" << ours << 2 << false;
        QTest::newRow("the test's authority in the store") << "own" << ours << 2 << true;
        QTest::newRow("trusted, for another name")
            << "own" << QStringList{"DNS:directory.invalid"} << 2 << false;
        QTest::newRow("trusted, expired") << "own" << ours << -1 << false;
    }
    void theExecutableTrustsWhatTheSystemStoreTrusts() {
        QFETCH(QString, store);
        QFETCH(QStringList, names);
        QFETCH(int, days);
        QFETCH(bool, accepted);
        QVERIFY(serve(names, days));
        std::optional<QString> folder;
        if (!store.isEmpty()) {
            folder = (store == "own" ? authority : another).trustStore();
            QVERIFY2(folder, qPrintable(authority.error() + another.error()));
            if (!ownTrustStoreAllowed(*folder))
                TOV_SKIP("this machine gives a process no mount namespace of its own (unshare)");
        }

        QTemporaryDir dir;
        const QString documents = dir.filePath("documents");
        QVERIFY(QDir().mkpath(documents));
        const QString stored = documents + '/' + storedName(directory.apiBase() + companies);
        const QByteArray before = R"({"Old Co":{"name":"Old Co"}})";
        QVERIFY(writeBytes(stored, before));
        const QString settings = dir.filePath("tovrana.ini");
        QVERIFY(writeBytes(settings,
                           QString("[api]\nbase=%1\nuser=primary\nkey=%2\n[site]\n"
                                   "root=%3\n[probe]\nhost=127.0.0.1\nport=%4\n")
                               .arg(directory.apiBase(), directory.key(), directory.siteRoot())
                               .arg(directory.port())
                               .toUtf8()));

        QCOMPARE(runToEnd({TOVRANA_APP_BIN, "-platform", "offscreen", "--settings", settings,
                           "--documents", documents, "--screenshot", dir.filePath("shot.png")},
                          folder),
                 0);
        const QJsonArray requests = directory.requests();
        if (!accepted) {
            QCOMPARE(requests.size(), 0);
            QCOMPARE(testing::fileBytes(stored), before);
            return;
        }
        QStringList paths;
        for (const auto& r : requests) {
            QVERIFY(r.toObject()["signed"].toBool());
            paths << r.toObject()["path"].toString();
        }
        QVERIFY2(paths.contains("/tov/api/companies"), qPrintable(paths.join('\n')));
        const QJsonObject answer = QJsonDocument::fromJson(testing::fileBytes(stored)).object();
        QVERIFY(answer.contains("Bluefinch Candles"));
        QVERIFY(!answer.contains("Old Co"));
    }
};

TOV_TEST_GUILESS_MAIN(TestTls)
#include "test_tls.moc"
