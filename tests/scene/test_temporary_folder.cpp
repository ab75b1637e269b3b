// The rep's picture through the app's own temporary folder, made by the function the executable
// uses, while links stand at the names one could guess in the system's temporary folder: the
// platform's own downloader writes the picture into the folder, the profile shows it, and what
// the links lead to stays as it was.
#include "results_steps.h"

#include "support/file_bytes.h"
#include "support/planted_links.h"

#include "platform/desktop_native.h"
#include "platform/folders.h"
#include "tov/scene_names.h"

#include <QImage>
#include <QTemporaryDir>

class TestTemporaryFolder : public QObject {
    Q_OBJECT

    DirectoryProcess directory;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(directory.start());
        QVERIFY(testing::freshDirectory(directory));
    }

    void thePictureIsWrittenIntoTheOwnFolderAndShows() {
        const testing::PlantedLinks links;
        QVERIFY(links.made());
        std::unique_ptr<QTemporaryDir> own;
        {
            const testing::TemporaryFolderSetting tmp(links.system);
            own = platform::newTemporaryFolder(); // as main() makes it
        }
        QVERIFY(own);

        testing::DisplayApp app(testing::liveSettings(directory));
        // The app's folders as the executable makes them: this run's own temporary folder.
        app.folders =
            platform::Folders(app.folders.documents(), app.folders.resources(), own->path());
        bool ended = false; // written by the download's listener, which the downloader keeps
        platform::DesktopNative desktop(app.folders, {});
        testing::chooseInArizona(app.our(), "Beta Home & Co.", "Phoenix");
        QVERIFY(testing::searchAndEnterResults(app) && testing::waitForResults(app));
        const int row =
            testing::repRow(app, [](const QJsonObject& rep) { return rep.contains("picture"); });
        QVERIFY(row && testing::chooseRow(app, testing::resultsList, row));
        QVERIFY(app.driver.waitForScene(tov::scenes::userProfile));
        QCOMPARE(int(app.native.downloads.size()), 1);
        const auto& d = app.native.downloads.back();
        desktop.downloadFile(d.url, d.fileName,
                             [&, listener = d.listener](const platform::DownloadEvent& e) {
                                 ended = ended || e.phase == "ended";
                                 listener(e);
                             });
        QVERIFY(testing::waitUntil(app, [&] { return ended; }));
        QVERIFY(app.our().get("WINDOW_PROFILE_INFO"));

        const QString file = own->filePath(d.fileName);
        QCOMPARE(testing::fileBytes(file), testing::siteBody(d.url));
        const QImage picture(file);
        QVERIFY(!picture.isNull());
        app.our().tovwidgets->deleteOfflineLabel();
        const QImage shot(app.driver.screenshot("profile_own_temporary_folder@1x.png", 1));
        const QImage shown = testing::crop(shot, QRectF(63, 40, 194, 194), 1);
        QVERIFY(testing::meanDifference(shown, picture.scaled(194, 194, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)) < 12);

        QVERIFY2(links.changes().isEmpty(), qPrintable(links.changes()));
    }
};

QTEST_MAIN(TestTemporaryFolder)
#include "test_temporary_folder.moc"
