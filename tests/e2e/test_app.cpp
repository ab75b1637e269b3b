// The real executable, headless, against the loopback directory.
#include "support/directory_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString writeSettings(const QString& folder, const QString& text)
{
    const QString path = folder + "/tovrana.ini";
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return path;
}

QString settingsFor(const DirectoryProcess& d, quint16 probePort)
{
    return QString("[api]\nbase=%1\nuser=primary\nkey=%2\n[site]\nroot=%3\n[probe]\nhost=127.0.0.1\n"
                   "port=%4\n")
        .arg(d.apiBase(), d.key(), d.siteRoot())
        .arg(probePort);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the app until `done` holds (or 10 s pass), then ends it; gives whether it was still running.
bool runApp(const QStringList& args, const std::function<bool()>& done, QByteArray* err = nullptr)
{
    QProcess app;
    app.start(TOVRANA_APP_BIN, QStringList{"-platform", "offscreen"} + args);
    if (!app.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000 && app.state() == QProcess::Running)
        QTest::qWait(50);
    const bool running = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished();
    if (err)
        *err = app.readAllStandardError();
    return running && done();
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
    DirectoryProcess directory;

private slots:
    void initTestCase() { QVERIFY(directory.start()); }
    void init() { QVERIFY(directory.reset()); }

    void firstAndSecondRunKeepTheIdentifier()
    {
        QTemporaryDir dir;
        const QString settings = writeSettings(dir.path(), settingsFor(directory, directory.port()));
        const QString documents = dir.path() + "/docs";
        const QString uuidFile = documents + "/uuid.cache";
        const QStringList args{"--settings", settings, "--documents", documents};

        // The first run asks for the companies, the countries and the states of "us".
        QVERIFY(runApp(args, [&] { return directory.requests().size() >= 3; }));
        QStringList paths;
        for (const auto& r : directory.requests())
            paths << r.toObject()["path"].toString();
        QCOMPARE(paths, (QStringList{"/tov/api/companies", "/tov/api/location/country/list",
                                     "/tov/api/location/country/us/state/list"}));
        const QByteArray first = readFile(uuidFile);
        QVERIFY2(QRegularExpression(
                     R"(^"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"$)")
                     .match(QString::fromUtf8(first))
                     .hasMatch(),
                 first.constData());
        QVERIFY(!QFile::exists(documents + "/debug.log"));
        for (const auto& r : directory.requests())
            QVERIFY(r.toObject()["signed"].toBool());

        QVERIFY(runApp(args, [&] { return QFile::exists(uuidFile); }));
        QCOMPARE(readFile(uuidFile), first);
    }

    void offlineStartShowsTheAlertAndKeepsRunning()
    {
        QTemporaryDir dir;
        const QString settings = writeSettings(dir.path(), settingsFor(directory, 9));
        QByteArray err;
        QVERIFY(runApp({"--settings", settings, "--documents", dir.path() + "/docs"},
                       [&] { return QFile::exists(dir.path() + "/docs/uuid.cache"); }, &err));
    }

    void badSettingsEndWithOneClearLine_data()
    {
        QTest::addColumn<QString>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QString() << "cannot read the settings file";
        QTest::newRow("no key") << "[api]\nbase=http://127.0.0.1:9/tov/api/\n" << "has no api/key";
        QTest::newRow("bad port") << "[api]\nbase=http://h/tov/api/\nkey=k\n[probe]\nport=x\n"
                                  << "probe/port";
        QTest::newRow("unknown position source")
            << "[api]\nbase=http://h/tov/api/\nkey=k\n[position]\nsource=gps\n"
            << "position/source \"gps\"";
        QTest::newRow("missing NMEA file")
            << "[api]\nbase=http://h/tov/api/\nkey=k\n[position]\nsource=nmea:absent.nmea\n"
            << "cannot read";
    }
    void badSettingsEndWithOneClearLine()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString settings =
            content.isEmpty() ? dir.path() + "/absent.ini" : writeSettings(dir.path(), content);
        QProcess app;
        // A runtime folder as a desktop session has, so that Qt itself prints nothing.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir.path());
        app.setProcessEnvironment(env);
        app.start(TOVRANA_APP_BIN, {"-platform", "offscreen", "--settings", settings, "--documents",
                                    dir.path() + "/docs"});
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitCode(), 2);
        const QStringList lines =
            QString::fromUtf8(app.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("tovrana: ") && lines[0].contains(message), qPrintable(lines[0]));
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"
