// The directory sends every API request on to another host (127.0.0.2: a second directory with
// the same key, whose answers carry an entry of its own) through the real executable: the app
// follows none of these redirects, so that host is asked nothing and never sees a request's
// identifier or xid, and the documents folder stays byte for byte as a good run left it.
#include "app_run.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace e2e;

class TestRedirects : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    DirectoryProcess otherHost;
    QTemporaryDir dir;
    GoodRun good;

private slots:
    void initTestCase() {
        testing::failOnReportedFailures();
        QVERIFY(directory.start());
        QVERIFY(otherHost.start({"--host", "127.0.0.2"}));
        QVERIFY(makeGoodRuns(directory, dir.path(), &good));
    }
    void init() {
        testing::failOnReportedFailures();
        // Each run starts from the good run's folder.
        QVERIFY(restoreFiles(good.documents, good.stored));
        QVERIFY(directory.reset());
        QVERIFY(otherHost.reset());
        // Whatever the other host answers would differ from the stored answers.
        QVERIFY(otherHost.extra("", {{"from another host", true}}));
    }

    void aRedirectToAnotherHostReachesNothingThere_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("308") << 308;
    }
    void aRedirectToAnotherHostReachesNothingThere() {
        QFETCH(int, status);
        QVERIFY(directory.redirect("", otherHost.siteRoot() + "{request}", status));

        const QImage shot = screenOfARun(good.args, dir.filePath("shot.png"));
        QVERIFY(!shot.isNull());
        QVERIFY(shot == good.screen);
        const Files after = filesOf(good.documents);
        QVERIFY2(after == good.stored, qPrintable("changed: " + differences(good.stored, after)));
        QCOMPARE(otherHost.requests(), QJsonArray());

        // The app did ask for its answers, signed: the redirects sent on each request's
        // signature, which the app kept from the other host.
        QStringList paths;
        for (const QJsonValue& request : directory.requests()) {
            const QUrlQuery query(request["query"].toString());
            QVERIFY(query.hasQueryItem("identifier") && query.hasQueryItem("xid"));
            paths << request["path"].toString();
        }
        paths.sort();
        QCOMPARE(paths, startUpPaths());
    }
};

QTEST_MAIN(TestRedirects)
#include "test_redirects.moc"
