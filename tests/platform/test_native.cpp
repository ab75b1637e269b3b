// The desktop native services: the links handed to the system, downloads into the temporary
// folder, the stand-in web view (both under the request policy: redirects on the site's host
// only, a bound on the whole transfer), the back key and the request to quit.
#include "platform/desktop_native.h"
#include "platform/folders.h"
#include "support/canned_server.h"
#include "support/directory_process.h"
#include "support/file_bytes.h"
#include "support/open_files.h"
#include "support/reported_failures.h"

#include "support/file_size_limit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace platform;
using testing::CannedServer;
using testing::fileBytes;
using testing::httpAnswer;

namespace {

// Receives what QDesktopServices is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in encoded form, so a test can compare escapes such as %20 or %26 exactly as they were
    // handed over. init() empties the list before each row.
    QStringList urls;
public slots:
    // This has to be a slot named open, because QDesktopServices calls its handler by the name
    // given to setUrlHandler().
    void open(const QUrl& url) { urls << QString::fromUtf8(url.toEncoded()); }
};

// A loopback URL on a port where nothing listens.
QString refusedUrl(const QString& path) {
    // Listening for a moment makes the system choose a free port. Once the server is closed
    // nothing accepts there, so a connection is refused at once and no test has to wait for a
    // timeout.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QString("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// A download or a web view in a table's rows: the rows' names and its events.
struct DeviceRequest {
    QString what;       // the rows' names begin with it
    QStringList good;   // the events of an answer that comes whole
    QStringList failed; // those of a transfer that fails once the answer began
};

DeviceRequest deviceRequest(bool download) {
    if (download) return {"download, ", {"began", "ended"}, {"began", "ended error"}};
    return {"web view, ", {"started", "loaded"}, {"started", "failed"}};
}

// Joins the phase and the error flag into one word or two, so a whole run compares as a list: a
// failed end reads "ended error", a good one "ended".
QString describe(const DownloadEvent& e) {
    return e.phase + (e.isError ? " error" : "");
}

// Puts an earlier copy at the path, its folder made first.
bool writeEarlier(const QString& path) {
    // The folder comes first because opening a file does not create its parents; mkpath() also
    // succeeds when the folder is already there. The 7 is the length of "earlier", and the file is
    // closed, and so flushed, when the function returns.
    QFile earlier(path);
    return QDir().mkpath(QFileInfo(path).path()) && earlier.open(QIODevice::WriteOnly) &&
           earlier.write("earlier") == 7;
}

// The files of a folder that this process holds open, named or not: a file written aside and
// not yet linked in (O_TMPFILE) shows as "#INODE (deleted)".
QStringList openFilesIn(const QString& folder) {
    QStringList open;
    for (const testing::OpenFile& file : testing::openFiles())
        if (file.target.startsWith(folder + '/')) open << file.target;
    return open;
}

// The body at the URL, fetched by hand.
QByteArray bytesAt(const QString& url) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits up to 10 seconds, and only if the reply has not finished already, since the signal
    // would then never come. A failed fetch is not reported: the caller gets whatever bytes
    // arrived.
    if (!reply->isFinished()) finished.wait(10000);
    // The deletion waits for the event loop, so the reply can still be read on the next line.
    reply->deleteLater();
    return reply->readAll();
}

// A widget that records the keys that reach it; it takes them unless told to pass them on.
class KeyTarget : public QWidget {
public:
    explicit KeyTarget(QWidget* parent = nullptr)
        : QWidget(parent) {}
    // When false the event is left unaccepted, and Qt then offers the same key to the parent
    // widget.
    bool takesKeys = true;
    QList<int> received;

protected:
    void keyPressEvent(QKeyEvent* e) override { receive(e); }
    void keyReleaseEvent(QKeyEvent* e) override { receive(e); }

private:
    // Presses and releases go into the same list, so one full click of a key appears as that key
    // twice.
    void receive(QKeyEvent* e) {
        received << e->key();
        e->setAccepted(takesKeys);
    }
};

} // namespace

class TestNative : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(_dir.isValid());
        QVERIFY(_site.start());
        QVERIFY(_otherHost.start({"--host", "127.0.0.2"}));
        // While these handlers are set, QDesktopServices passes links of the five schemes to the
        // catcher instead of starting a mail program, dialler or browser on the machine that runs
        // the tests.
        for (const char* scheme : {"tel", "sms", "mailto", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, &_catcher, "open");
    }
    // The handlers apply to the whole process and point at a member of this object, so they are
    // taken away before it ends.
    void cleanupTestCase() {
        for (const char* scheme : {"tel", "sms", "mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init() {
        testing::failOnReportedFailures();
        _catcher.urls.clear();
        // Some tests depend on this: one checks that a download makes the folder itself, another
        // that no file at all exists below _dir.
        QDir(_folders.temporary()).removeRecursively();
        _native = std::make_unique<DesktopNative>(_folders, nullptr);
    }
    // The callbacks handed to the object refer to local variables of the test function, so it is
    // ended before the next row starts.
    void cleanup() { _native.reset(); }

    void openUrlHandsTheLinkToTheSystem_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("dialler") << "tel:18005551234";
        QTest::newRow("dialler with letters") << "tel:1800FLOWERS";
        QTest::newRow("web page with query") << "http://127.0.0.1:1/users/42?contentonly=1&app=tov";
        // The escapes must come out unchanged. If %26 and %3D were decoded, the single value
        // "x&y=z" would turn into two query fields.
        QTest::newRow("escaped delimiters") << "https://example.invalid/a%20b?q=x%26y%3Dz";
    }
    void openUrlHandsTheLinkToTheSystem() {
        QFETCH(QString, url);
        QVERIFY(_native->openUrl(url));
        QCOMPARE(_catcher.urls, QStringList{url});
    }

    // Text without a scheme can still parse as a relative URL, so being parseable is not enough to
    // be opened. The empty catcher shows that nothing was handed on in either case.
    void openUrlRefusesWhatIsNoLink_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "just some words";
    }
    void openUrlRefusesWhatIsNoLink() {
        QFETCH(QString, url);
        QVERIFY(!_native->openUrl(url));
        QVERIFY(_catcher.urls.isEmpty());
    }

    void mailComposerEncodesEveryField_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // An empty body is left out altogether; the link does not end in "&body=".
        QTest::newRow("defaults of the app")
            << "rep@example.invalid"
            << "Tovrana App Question"
            << ""
            << "mailto:rep@example.invalid?subject=Tovrana%20App%20Question";
        QTest::newRow("only an address") << "rep@example.invalid"
                                         << ""
                                         << ""
                                         << "mailto:rep@example.invalid";
        // Each field is encoded by itself before the link is put together. The "?" in the address
        // becomes %3F and the "&" in the subject %26, so neither can start a further field. A "+"
        // becomes %2B, since some programs read a bare one as a space.
        QTest::newRow("delimiters cannot add fields")
            << "a@example.invalid?cc=b@example.invalid"
            << "x&bcc=c@example.invalid"
            << "50% off #1 +more"
            << "mailto:a@example.invalid%3Fcc%3Db@example.invalid"
               "?subject=x%26bcc%3Dc%40example.invalid&body=50%25%20off%20%231%20%2Bmore";
        // In a mailto link a bare comma separates two recipients; as %2C it is part of one
        // address.
        QTest::newRow("second address stays in the one field")
            << "a@example.invalid,b@example.invalid"
            << ""
            << ""
            << "mailto:a@example.invalid%2Cb@example.invalid";
        // Text is encoded as UTF-8, so the accented letter takes two bytes, C3 A9. A line feed
        // becomes %0D%0A, the line break a mailto body uses.
        QTest::newRow("line breaks and accents")
            << "rep@example.invalid"
            << "Caf\u00e9"
            << "line 1\nline 2"
            << "mailto:rep@example.invalid?subject=Caf%C3%A9&body=line%201%0D%0Aline%202";
    }
    void mailComposerEncodesEveryField() {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QVERIFY(_native->showMailComposer({.to = to, .subject = subject, .body = body}));
        QCOMPARE(_catcher.urls, QStringList{expected});
    }

    void textComposerEncodesEveryField_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no body") << "18005551234"
                                 << ""
                                 << "sms:18005551234";
        // The space at the end of the body must survive as %20: the text is not trimmed, so the
        // user can go on typing after it.
        QTest::newRow("body of the profile") << "18005551234"
                                             << "Hi, I saw your listing in the Tovrana App "
                                             << "sms:18005551234?body=Hi%2C%20I%20saw%20your%"
                                                "20listing%20in%20the%20Tovrana%20App%20";
        QTest::newRow("delimiters in both fields")
            << "+1 (800) 555?body=x"
            << "a&b=c #d"
            << "sms:%2B1%20%28800%29%20555%3Fbody%3Dx?body=a%26b%3Dc%20%23d";
    }
    void textComposerEncodesEveryField() {
        QFETCH(QString, number);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QVERIFY(_native->showTextComposer({.number = number, .body = body}));
        QCOMPARE(_catcher.urls, QStringList{expected});
    }

    // Only an answer that came whole, or one with an error status, is written; a transfer that
    // fails after its status (cut short, a body that does not decode, a redirect without end)
    // keeps the earlier file, and ends by itself, though the server holds the connection.
    void downloadReportsItsPhases_data() {
        QTest::addColumn<QByteArray>("response"); // empty: nothing listens
        QTest::addColumn<bool>("holds");          // the server leaves the connection open
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("status"); // -1: whatever Qt ends with
        QTest::addColumn<QByteArray>("file");
        const QByteArray picture("\xff\xd8\xff\xe0 picture bytes \xff\xd9", 21);
        const QByteArray earlier("earlier");
        const QStringList failed{"began", "ended error"};
        QTest::newRow("picture") << httpAnswer("200 OK", picture) << false
                                 << QStringList{"began", "ended"} << 200 << picture;
        QTest::newRow("error page is still an answer")
            << httpAnswer("404 Not Found", "<html>missing</html>") << false
            << QStringList{"began", "ended"} << 404 << QByteArray("<html>missing</html>");
        QTest::newRow("answer cut short keeps the earlier file")
            << httpAnswer("200 OK", "only a part", 89) << false << failed << 200 << earlier;
        QTest::newRow("a body that does not decode keeps the earlier file")
            << httpAnswer("200 OK", testing::undecodable(picture), 0, testing::deflateEncoding)
            << false << failed << 200 << earlier;
        QTest::newRow("a body that does not decode, the rest never coming")
            << httpAnswer("200 OK", testing::undecodable(picture), 1000, testing::deflateEncoding)
            << true << failed << 200 << earlier;
        QTest::newRow("a redirect to itself keeps the earlier file")
            << httpAnswer("302 Found", "", 0, "Location: /files/pictures/picture-42.jpg\r\n")
            << false << QStringList{"ended error"} << -1 << earlier;
        QTest::newRow("no answer")
            << QByteArray() << false << QStringList{"ended error"} << 0 << earlier;
    }
    void downloadReportsItsPhases() {
        QFETCH(QByteArray, response);
        QFETCH(bool, holds);
        QFETCH(QStringList, events);
        QFETCH(int, status);
        QFETCH(QByteArray, file);
        CannedServer server(response, holds ? CannedServer::End::Hold : CannedServer::End::HangUp);
        const QString url = response.isEmpty() ? refusedUrl("/files/pictures/picture-42.jpg")
                                               : server.url("/files/pictures/picture-42.jpg");
        const QString path = _folders.temporaryPath("picture-42.jpg");
        QVERIFY(writeEarlier(path));

        QList<DownloadEvent> got;
        _native->downloadFile(url, "picture-42.jpg", [&](const DownloadEvent& e) { got << e; });
        QTRY_VERIFY(!got.isEmpty() && got.last().phase == "ended");
        QStringList described;
        for (const DownloadEvent& e : got) {
            described << describe(e);
            QCOMPARE(e.url, url);
            QCOMPARE(e.fileName, "picture-42.jpg");
            QCOMPARE(e.path, path);
        }
        QCOMPARE(described, events);
        if (status >= 0) QCOMPARE(got.last().status, status);
        QCOMPARE(got.last().errorText.isEmpty(), !got.last().isError);
        QCOMPARE(fileBytes(path), file);
    }

    void downloadIntoAFolderNotYetMade() {
        CannedServer server(httpAnswer("200 OK", "bytes"));
        QVERIFY(!QFileInfo::exists(_folders.temporary()));
        QList<DownloadEvent> got;
        _native->downloadFile(server.url("/p.jpg"), "p.jpg",
                              [&](const DownloadEvent& e) { got << e; });
        QTRY_COMPARE(got.size(), 2);
        QVERIFY(!got.last().isError);
        QCOMPARE(fileBytes(_folders.temporaryPath("p.jpg")), QByteArray("bytes"));
    }

    // A picture that cannot be written whole (a file size limit standing in for a full disk):
    // the end carries the error and its reason, the earlier picture stays byte for byte and
    // nothing is left beside it.
    void aDownloadThatCannotBeWrittenKeepsTheEarlierFile_data() {
        QTest::addColumn<int>("size"); // bytes of the picture
        QTest::addColumn<int>("limit");
        QTest::newRow("a full disk, a small picture") << 21 << 0;
        QTest::newRow("cut part way, a large picture") << 300000 << 100000;
    }
    void aDownloadThatCannotBeWrittenKeepsTheEarlierFile() {
        QFETCH(int, size);
        QFETCH(int, limit);
        CannedServer server(httpAnswer("200 OK", QByteArray(size, 'p')));
        const QString path = _folders.temporaryPath("picture-42.jpg");
        QVERIFY(writeEarlier(path));

        QList<DownloadEvent> got;
        bool ended = false;
        {
            const testing::FileSizeLimit full(limit);
            _native->downloadFile(server.url("/files/pictures/picture-42.jpg"), "picture-42.jpg",
                                  [&](const DownloadEvent& e) { got << e; });
            ended = QTest::qWaitFor([&] { return !got.isEmpty() && got.last().phase == "ended"; });
        }
        QVERIFY(ended);
        QStringList described;
        for (const DownloadEvent& e : got)
            described << describe(e);
        QCOMPARE(described, (QStringList{"began", "ended error"}));
        QVERIFY2(got.last().errorText.startsWith("Cannot write " + path),
                 qPrintable(got.last().errorText));
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
        QCOMPARE(QDir(_folders.temporary()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"picture-42.jpg"});
    }

    void unsafeFileNameIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../escaped.jpg";
        QTest::newRow("only dots") << "..";
        QTest::newRow("sub-folder") << "pictures/picture-1.jpg";
        // The backslash is refused even on systems where it is an ordinary character in a file
        // name.
        QTest::newRow("backslash") << "..\\escaped.jpg";
        QTest::newRow("absolute path") << _dir.path() + "/escaped.jpg";
    }
    void unsafeFileNameIsRefused() {
        QFETCH(QString, name);
        CannedServer server(httpAnswer("200 OK", "bytes"));
        QList<DownloadEvent> got;
        _native->downloadFile(server.url("/escaped.jpg"), name,
                              [&](const DownloadEvent& e) { got << e; });
        QVERIFY(got.isEmpty()); // reported from the event loop, not from inside the call
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(describe(got[0]), "ended error");
        QVERIFY(got[0].errorText.contains("Refused file name"));
        QCOMPARE(server.connections, 0);
        // The search covers all of _dir, not just the temporary folder, because "../escaped.jpg"
        // joined to its path would land one level up, directly in _dir.
        QDirIterator written(_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!written.hasNext(), qPrintable(written.next()));
    }

    void webViewReportsThePage_data() {
        QTest::addColumn<QByteArray>("response"); // empty: nothing listens
        QTest::addColumn<QString>("outcome");
        QTest::newRow("page") << httpAnswer("200 OK", "<html>hello</html>") << "loaded";
        QTest::newRow("error page") << httpAnswer("404 Not Found", "<html>no</html>") << "loaded";
        QTest::newRow("a page that does not decode")
            << httpAnswer("200 OK", testing::undecodable("<html>hello</html>"), 0,
                          testing::deflateEncoding)
            << "failed";
        QTest::newRow("no answer") << QByteArray() << "failed";
    }
    void webViewReportsThePage() {
        QFETCH(QByteArray, response);
        QFETCH(QString, outcome);
        CannedServer server(response);
        const QString url = response.isEmpty() ? refusedUrl("/free") : server.url("/free");
        QList<WebPageEvent> got;
        const QRectF frame(0, 52, 320, 433);
        auto view = _native->createWebView(frame, url, [&](const WebPageEvent& e) { got << e; });
        QCOMPARE(view->frame(), frame);
        QCOMPARE(view->url(), url);
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got[0].type, "started");
        QCOMPARE(got[1].type, outcome);
        QCOMPARE(got[1].url, url);
        QCOMPARE(got[1].errorMessage.isEmpty(), outcome == "loaded");
    }

    // A picture download and a web view's page under a redirect or a trickle: a redirect on
    // the site's host is followed, one to another host is refused and reaches nothing there,
    // a trickle ends at the bound. A failed download leaves the earlier file.
    void redirectsAndTricklesOfTheDevicesRequests_data() {
        QTest::addColumn<bool>("download"); // else a web view
        QTest::addColumn<QString>("fault"); // "same host", "another host" or "trickle"
        QTest::addColumn<QStringList>("events");
        for (const bool download : {true, false}) {
            const auto [what, good, failed] = deviceRequest(download);
            QTest::newRow(qPrintable(what + "redirect on the site's host"))
                << download << "same host" << good;
            // The redirect's head is no beginning of the answer.
            QTest::newRow(qPrintable(what + "redirect to another host"))
                << download << "another host" << (download ? QStringList{"ended error"} : failed);
            QTest::newRow(qPrintable(what + "trickle")) << download << "trickle" << failed;
        }
    }
    void redirectsAndTricklesOfTheDevicesRequests() {
        QFETCH(bool, download);
        QFETCH(QString, fault);
        QFETCH(QStringList, events);
        for (DirectoryProcess* d : {&_site, &_otherHost})
            QVERIFY(d->reset());
        const QString picture = _site.siteRoot() + "/files/pictures/picture-42.jpg";
        const QString elsewhere = "/files/pictures/picture-7.jpg";
        if (fault == "same host")
            QVERIFY(_site.redirect("/files/pictures/", elsewhere, 302, 1));
        else if (fault == "another host")
            QVERIFY(_site.redirect("/files/pictures/", _otherHost.siteRoot() + "{request}"));
        else
            QVERIFY(_site.fault("/files/pictures/", "trickle", 100));
        _native->setTransferBoundMs(300);
        const QString path = _folders.temporaryPath("picture-42.jpg");
        QVERIFY(writeEarlier(path));

        QStringList got;
        QString errorText;
        std::unique_ptr<WebView> view;
        if (download) {
            _native->downloadFile(picture, "picture-42.jpg", [&](const DownloadEvent& e) {
                got << describe(e);
                errorText = e.errorText;
            });
        } else {
            view = _native->createWebView({0, 52, 320, 433}, picture, [&](const WebPageEvent& e) {
                got << e.type;
                errorText = e.errorMessage;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), events.size(), 10000);
        QCOMPARE(got, events);
        QCOMPARE(_otherHost.requests().size(), 0);
        if (fault == "same host") {
            QVERIFY(errorText.isEmpty());
            if (download) QCOMPARE(fileBytes(path), bytesAt(_site.siteRoot() + elsewhere));
            return;
        }
        const QString reason = fault == "trickle" ? "No whole answer within 0.3 s"
                                                  : QString("Refused a redirect to 127.0.0.2:%1: "
                                                            "another host")
                                                        .arg(_otherHost.port());
        QCOMPARE(errorText, reason);
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
    }

    // A picture download or a web view's page larger than the size bound fails as the policy
    // stops it: at its head when it declares its length (a download that never begins), else
    // once the bytes read pass the bound, read no further. The earlier picture stays and
    // nothing is left beside it. One as large as the bound comes whole.
    void answersPastTheSizeBoundOfTheDevicesRequests_data() {
        QTest::addColumn<bool>("download"); // else a web view
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("reason"); // empty: the answer comes whole
        const qint64 gigabyte = 1 << 30;
        for (const bool download : {true, false}) {
            const auto [what, good, failed] = deviceRequest(download);
            QTest::newRow(qPrintable(what + "1 GB, declared"))
                << download << gigabyte << true << (download ? QStringList{"ended error"} : failed)
                << "Answer of 1073741824 bytes, larger than 100000 bytes";
            QTest::newRow(qPrintable(what + "1 GB, ended by the close"))
                << download << gigabyte << false << failed << "Answer larger than 100000 bytes";
            QTest::newRow(qPrintable(what + "the bound"))
                << download << qint64(100000) << false << good << "";
        }
    }
    void answersPastTheSizeBoundOfTheDevicesRequests() {
        QFETCH(bool, download);
        QFETCH(qint64, bytes);
        QFETCH(bool, declared);
        QFETCH(QStringList, events);
        QFETCH(QString, reason);
        QVERIFY(_site.reset());
        const QString picture = _site.siteRoot() + "/files/pictures/picture-42.jpg";
        const QByteArray real = bytesAt(picture);
        QVERIFY(_site.huge("/files/pictures/", bytes, declared));
        _native->setAnswerBoundBytes(100000);
        const QString path = _folders.temporaryPath("picture-42.jpg");
        QVERIFY(writeEarlier(path));

        QStringList got;
        QString errorText;
        QStringList filesAtTheEnd; // the temporary folder's, as the download reports its end
        QStringList openAtTheEnd;  // and those of them still open, a part written aside too
        std::unique_ptr<WebView> view;
        if (download) {
            _native->downloadFile(picture, "picture-42.jpg", [&](const DownloadEvent& e) {
                got << describe(e);
                errorText = e.errorText;
                filesAtTheEnd = QDir(_folders.temporary()).entryList(QDir::Files | QDir::Hidden);
                openAtTheEnd = openFilesIn(_folders.temporary());
            });
        } else {
            view = _native->createWebView({0, 52, 320, 433}, picture, [&](const WebPageEvent& e) {
                got << e.type;
                errorText = e.errorMessage;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), events.size(), 10000);
        QTest::qWait(50); // time for a late beginning to show
        QCOMPARE(got, events);
        QCOMPARE(errorText, reason);
        if (download) {
            QCOMPARE(filesAtTheEnd, QStringList{"picture-42.jpg"});
            QCOMPARE(openAtTheEnd, QStringList());
        }
        if (reason.isEmpty()) {
            if (download) {
                const QByteArray written = fileBytes(path);
                QCOMPARE(written.size(), bytes);
                QVERIFY(written.startsWith(real));
            }
            return;
        }
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
        // Each answer that went out (a client may ask again for one ended by the close) went
        // no further than the bound and what the connection holds.
        QTRY_VERIFY(!_site.sentOfHugeAnswers().isEmpty());
        for (const qint64 sent : _site.sentOfHugeAnswers())
            QVERIFY2(sent < (64 << 20), qPrintable(QString::number(sent)));
    }

    // A picture answered with a 3xx that is not followed (300, 304), though it names a
    // Location, is an answer like any other: its body is written and the download ends, with
    // its status.
    void aFinalRedirectStatusIsAnAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("300") << 300;
        QTest::newRow("304") << 304;
    }
    void aFinalRedirectStatusIsAnAnswer() {
        QFETCH(int, status);
        for (DirectoryProcess* d : {&_site, &_otherHost})
            QVERIFY(d->reset());
        const QString picture = _site.siteRoot() + "/files/pictures/picture-42.jpg";
        QVERIFY(_site.redirect("/files/pictures/", _otherHost.siteRoot() + "{request}", status));
        const QString path = _folders.temporaryPath("picture-42.jpg");
        QVERIFY(writeEarlier(path));

        QList<DownloadEvent> got;
        _native->downloadFile(picture, "picture-42.jpg", [&](const DownloadEvent& e) { got << e; });
        QTRY_VERIFY(!got.isEmpty() && got.last().phase == "ended");
        QStringList described;
        for (const DownloadEvent& e : got)
            described << describe(e);
        QCOMPARE(described, (QStringList{"began", "ended"}));
        QCOMPARE(got.last().status, status);
        QCOMPARE(got.last().errorText, QString());
        QCOMPARE(fileBytes(path), bytesAt(picture));
        QCOMPARE(_otherHost.requests().size(), 0);
    }

    void removedWebViewReportsNothingMore() {
        CannedServer server(httpAnswer("200 OK", "<html>hello</html>"));
        QList<WebPageEvent> got;
        auto view = _native->createWebView({0, 52, 320, 433}, server.url("/free"),
                                           [&](const WebPageEvent& e) { got << e; });
        // Removed before the event loop has run, so not even "started" may be reported for this
        // view.
        view->remove();
        QVERIFY(view->isRemoved());
        // A second view on the same page shows that the first one's answer has had its time.
        QList<WebPageEvent> other;
        auto second = _native->createWebView({0, 52, 320, 433}, server.url("/free"),
                                             [&](const WebPageEvent& e) { other << e; });
        QTRY_COMPARE(other.size(), 2);
        QVERIFY(got.isEmpty());
    }

    void backKeyIsReportedAndSwallowed_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("handled");
        QTest::newRow("escape") << int(Qt::Key_Escape) << "back" << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "back" << true;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << false;
        QTest::newRow("return") << int(Qt::Key_Return) << "return" << false;
    }
    void backKeyIsReportedAndSwallowed() {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(bool, handled);
        const auto events = keysHeard([](const KeyEvent& e) { return e.keyName == "back"; });
        KeyTarget widget;
        QTest::keyPress(&widget, Qt::Key(key));
        QTest::keyRelease(&widget, Qt::Key(key));
        QCOMPARE(*events, (QStringList{name + " down", name + " up"}));
        // A handled key never reaches the widget; another key goes on as usual.
        QCOMPARE(widget.received, handled ? QList<int>{} : (QList<int>{key, key}));
    }

    void keyPassedOnToParentsIsOneEvent() {
        const auto events = keysHeard([](const KeyEvent&) { return false; });
        KeyTarget parent;
        auto* child = new KeyTarget(&parent);
        child->takesKeys = false;
        QTest::keyPress(child, Qt::Key_A);
        QTest::keyPress(child, Qt::Key_A);
        QCOMPARE(*events, (QStringList{"a down", "a down"}));
        QCOMPARE(parent.received, (QList<int>{Qt::Key_A, Qt::Key_A}));
    }

    void keyFromTheWindowSystemIsOneEvent() {
        const auto events = keysHeard([](const KeyEvent& e) { return e.keyName == "back"; });
        KeyTarget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Delivered as real input is: to the window first, then to its widget.
        QTest::keyClick(widget.windowHandle(), Qt::Key_Escape);
        QTest::keyClick(widget.windowHandle(), Qt::Key_B);
        QCOMPARE(*events, (QStringList{"back down", "back up", "b down", "b up"}));
        QCOMPARE(widget.received, (QList<int>{Qt::Key_B, Qt::Key_B}));
    }

    void backKeyWithoutListenerGoesOn() {
        KeyTarget widget;
        QTest::keyClick(&widget, Qt::Key_Escape);
        QCOMPARE(widget.received, (QList<int>{Qt::Key_Escape, Qt::Key_Escape}));
    }

    void requestExitQuitsOnceTheLoopRuns() {
        _native->requestExit();
        // Asked outside the event loop, quitting right away would be lost: the request waits
        // for the loop. The timer only keeps a broken request from hanging the test.
        QTimer guard;
        guard.setSingleShot(true);
        // Ending with 1 makes the comparison below fail, since a requested quit ends the loop with
        // 0.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

private:
    // The keys the fixture's services report, as "NAME PHASE"; `handles` says which are handled.
    // The services keep the listener until cleanup(), so it shares the list it writes to.
    std::shared_ptr<QStringList> keysHeard(std::function<bool(const KeyEvent&)> handles) {
        auto heard = std::make_shared<QStringList>();
        _native->addKeyListener([heard, handles = std::move(handles)](const KeyEvent& e) {
            *heard << e.keyName + " " + e.phase;
            return handles(e);
        });
        return heard;
    }

    // Must stay above _folders, whose initialiser uses its path: members are built in the order
    // they are declared.
    QTemporaryDir _dir;
    Folders _folders{_dir.path() + "/documents", _dir.path() + "/resources", _dir.path() + "/tmp"};
    UrlCatcher _catcher;
    std::unique_ptr<DesktopNative> _native;
    DirectoryProcess _site;      // the site's host
    DirectoryProcess _otherHost; // another host name of this machine
};

QTEST_MAIN(TestNative)
#include "test_native.moc"
