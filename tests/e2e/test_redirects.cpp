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

namespace {

using Files = QMap<QString, QByteArray>;

Files documentsOf(const QString& folder) {
    Files files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readFile(folder + '/' + name);
    return files;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The names of the files in which two snapshots differ.
QStringList changed(const Files& before, const Files& after) {
    QStringList names;
    for (const QString& name : QStringList(before.keys() + after.keys()))
        if (before.value(name) != after.value(name) && !names.contains(name)) names << name;
    return names;
}

} // namespace

class TestRedirects : public QObject {
    Q_OBJECT

    DirectoryProcess directory;
    DirectoryProcess otherHost;
    QTemporaryDir dir;
    QString documents;
    QStringList args;
    Files stored;    // the documents folder after a good run
    QImage expected; // the search screen of a good run

    // Runs the app until it has stored the five answers of start-up and the search in advance,
    // and a moment more.
    bool goodRun() {
        QElapsedTimer settled;
        return runApp(args, [&] {
            const Files files = documentsOf(documents);
            const bool all =
                files.keys().filter("_tov_api_").size() == 5 && files.contains("reps_list.cache");
            if (!all) settled.invalidate();
            if (all && !settled.isValid()) settled.start();
            return all && settled.elapsed() > 500;
        });
    }

    // Runs the app to its screenshot after two seconds; a null image when it did not end so.
    QImage screenOfARun() {
        const QString file = dir.filePath("shot.png");
        QFile::remove(file);
        return runToEnd(args + QStringList{"--screenshot", file}) == 0 ? QImage(file) : QImage();
    }

private slots:
    void initTestCase() {
        testing::failOnReportedFailures();
        QVERIFY(directory.start());
        QVERIFY(otherHost.start({"--host", "127.0.0.2"}));
        documents = dir.filePath("docs");
        args = QStringList{"--settings",
                           writeSettings(dir.path(), settingsFor(directory, directory.port())),
                           "--documents", documents};
        storeChoices(documents);
        QVERIFY(goodRun());
        stored = documentsOf(documents);
        expected = screenOfARun();
        QVERIFY(!expected.isNull());
        QCOMPARE(documentsOf(documents), stored);
    }
    void init() {
        testing::failOnReportedFailures();
        // Each run starts from the good run's folder.
        QDir(documents).removeRecursively();
        QVERIFY(QDir().mkpath(documents));
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY(writeBytes(documents + '/' + it.key(), it.value()));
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

        const QImage shot = screenOfARun();
        QVERIFY(!shot.isNull());
        QVERIFY(shot == expected);
        const QStringList differ = changed(stored, documentsOf(documents));
        QVERIFY2(differ.isEmpty(), qPrintable("changed: " + differ.join(", ")));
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
        QCOMPARE(
            paths,
            (QStringList{"/tov/api/companies", "/tov/api/location/country/list",
                         "/tov/api/location/country/us/state/AZ/city/list",
                         "/tov/api/location/country/us/state/list",
                         "/tov/api/search/company/Beta%20Home%20%26%20Co./country/us/state/AZ"}));
    }
};

QTEST_MAIN(TestRedirects)
#include "test_redirects.moc"
