// The rep's picture through the app's own temporary folder, made by the function the executable
// uses, while links stand at the names one could guess in the system's temporary folder: the
// platform's own downloader writes the picture into the folder, the profile shows it, and what
// the links lead to stays as it was. A picture of 1 GB leaves nothing there and no profile.
#include "results_steps.h"

#include "support/file_bytes.h"
#include "support/planted_links.h"

#include "platform/desktop_native.h"
#include "platform/folders.h"
#include "platform/network_policy.h"
#include "tov/scene_names.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// Gives the app the folders of the executable, with `temporary` as this run's own temporary
// folder, enters the profile of a rep with a picture and runs its download by the platform's
// own downloader; the download's end once it came, else nothing.
std::optional<platform::DownloadEvent> downloadOnTheProfile(testing::DisplayApp& app,
                                                            const QString& temporary) {
    app.folders = platform::Folders(app.folders.documents(), app.folders.resources(), temporary);
    // Written by the download's listener, which the downloader keeps: declared before it.
    std::optional<platform::DownloadEvent> ended;
    platform::DesktopNative desktop(app.folders, {});
    testing::chooseInArizona(app.our(), "Beta Home & Co.", "Phoenix");
    if (!testing::searchAndEnterResults(app) || !testing::waitForResults(app)) return {};
    const int row =
        testing::repRow(app, [](const QJsonObject& rep) { return rep.contains("picture"); });
    if (!row || !testing::chooseRow(app, testing::resultsList, row) ||
        !app.driver.waitForScene(tov::scenes::userProfile) || app.native.downloads.size() != 1)
        return {};
    const auto& d = app.native.downloads.back();
    desktop.downloadFile(d.url, d.fileName,
                         [&, listener = d.listener](const platform::DownloadEvent& e) {
                             if (e.phase == "ended") ended = e;
                             listener(e);
                         });
    if (!testing::followRealTime(app.clock, [&] { return ended.has_value(); })) return {};
    return ended;
}

} // namespace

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
        const auto ended = downloadOnTheProfile(app, own->path());
        QVERIFY(ended && !ended->isError);
        QVERIFY(app.our().get("WINDOW_PROFILE_INFO"));
        const auto& d = app.native.downloads.back();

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

    // A picture of 1 GB, under the bound the executable runs with: the download itself fails,
    // so the profile is not built (the back button alone), and nothing of the picture stays
    // in the app's own temporary folder.
    void aPictureOfAGigabyteLeavesNothingAndNoProfile_data() {
        QTest::addColumn<bool>("declared");
        QTest::newRow("its length declared") << true;
        QTest::newRow("ended by the close") << false;
    }
    void aPictureOfAGigabyteLeavesNothingAndNoProfile() {
        QFETCH(bool, declared);
        QVERIFY(testing::freshDirectory(directory));
        QVERIFY(directory.huge("/files/pictures/", qint64(1) << 30, declared));
        const std::unique_ptr<QTemporaryDir> own = platform::newTemporaryFolder();
        QVERIFY(own);
        testing::DisplayApp app(testing::liveSettings(directory));
        const auto ended = downloadOnTheProfile(app, own->path());
        QVERIFY(ended && ended->isError);
        QVERIFY2(ended->errorText.startsWith("Answer "), qPrintable(ended->errorText));
        app.wait(100);
        QVERIFY(app.our().get("BUT_BACK"));
        QVERIFY(!app.our().get("WINDOW_PROFILE_INFO") && !app.our().get("IMAGE_PROFILE"));
        QCOMPARE(
            QDir(own->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        // Read no further than the bound and what the connection holds: every answer that
        // went out, a second GET of the client's among them.
        QTRY_VERIFY_WITH_TIMEOUT(!directory.sentOfHugeAnswers().isEmpty(),
                                 testing::directoryBoundMs);
        for (const qint64 sent : directory.sentOfHugeAnswers())
            QVERIFY(sent < platform::RequestPolicy{}.answerBoundBytes + (64 << 20));
    }
};

QTEST_MAIN(TestTemporaryFolder)
#include "test_temporary_folder.moc"
