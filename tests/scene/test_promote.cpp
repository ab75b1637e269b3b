// The promotion module: the news banner (its text served from a local file), the rating
// prompt with its counter file, and the text wrapping and splitting it uses.
#include "support/display_app.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/pixels.h"
#include "support/requirement.h"
#include "support/scales.h"
#include "tov/console_capture.h"
#include "tov/scene_names.h"

#include "app/promote.h"

#include <QtTest>

using testing::requirement;

namespace {

const QString ratingPage = "https://store.invalid/rate";
const QString newsFileName = "crossSale.txt";
const QString rateFileName = "crossRate.txt";

// The app on a display with the module beside it, and a folder for news answers.
struct PromoteApp {
    // The default scale of 1 makes display points and pixels equal; the screenshot test passes its
    // own scale.
    PromoteApp(qreal scale = 1)
        : app(testing::testSettings(), {}, scale) {}

    // A file:// address that answers with text; an address of a missing file fails.
    QString newsAt(const QString& name, const QByteArray& text = {}) {
        // The file lies in the app's own directory. Left out, text is a null QByteArray and no
        // file is written, so the address points at nothing. An empty but non-null text would
        // still create an empty file.
        const QString path = app.dir.filePath(name);
        if (!text.isNull()) {
            // The QFile lives only inside this block, so its destructor flushes and closes it
            // before the address is handed out and a request can read the whole text.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(text);
        }
        return QUrl::fromLocalFile(path).toString();
    }
    // Fetches url once more; file answers complete in order, so the earlier request is done.
    bool settle(const QString& url) {
        // The callback sets done through the reference while qWaitFor runs the event loop. On a
        // timeout the result is false, so callers wrap the call in QVERIFY.
        bool done = false;
        app.http.get(url, [&](const platform::HttpCompletion&) { done = true; });
        return QTest::qWaitFor([&] { return done; });
    }
    QByteArray document(const QString& name) const {
        // A missing file reads as "(missing)", which keeps it apart from a file that exists but is
        // empty.
        const QString path = app.folders.documentsPath(name);
        return QFile::exists(path) ? testing::fileBytes(path) : QByteArray("(missing)");
    }
    // The banners: the groups on the display's top level.
    QList<platform::Group*> banners() {
        // Qt returns child items in stacking order, so with equal z values a later banner has the
        // higher index. The cast skips top-level items that are not groups.
        QList<platform::Group*> found;
        for (QGraphicsItem* item : app.display.layer(platform::Display::Layer::Top)->childItems())
            if (auto* group = dynamic_cast<platform::Group*>(item)) found << group;
        return found;
    }

    // The order of these two members matters. promote is given parts of app, so app has to be
    // constructed first, and being declared first it is also destroyed last.
    testing::DisplayApp app;
    Promote promote{app.display, app.http, app.folders, app.native};
};

// The texts of a group of lines.
QStringList linesOf(platform::Group* group) {
    QStringList shown;
    // The cast is unchecked: pass a group whose children are all text items, such as
    // BannerParts::text or the result of autoWrappedText.
    for (QGraphicsItem* item : group->childItems())
        shown << static_cast<platform::TextItem*>(item)->text();
    return shown;
}

// The banner's parts: its two images by size, and the lines of its text.
struct BannerParts {
    explicit BannerParts(platform::Group* banner) {
        for (QGraphicsItem* item : banner->childItems()) {
            // An image 768 wide is taken as the background and an image of another width as the
            // close mark. A child that is a group is taken as the text.
            if (auto* image = dynamic_cast<platform::ImageItem*>(item))
                (image->boundingRect().width() == 768 ? back : close) = image;
            if (auto* group = dynamic_cast<platform::Group*>(item)) text = group;
        }
    }
    // These stay null when the banner has no matching child, so tests check them before use. The
    // banner owns the items.
    platform::ImageItem* back = nullptr;
    platform::ImageItem* close = nullptr;
    platform::Group* text = nullptr;
};

} // namespace

// Runs the promotion module against news files and a counter file on disk. Each test that needs
// the module builds its own PromoteApp, so banners, alerts, opened addresses and stored files do
// not carry over. The counter tests depend on that: they expect 1 after the first call.
class TestPromote : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to test locations, so a run does not touch the user's own
    // settings and documents.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void newsSlidesUpAndOpensItsLink() {
        PromoteApp p;
        const QByteArray answer = "https://news.invalid/today||Reps now in every state";
        p.promote.displayNews(p.newsAt("news.txt", answer));
        QTRY_COMPARE(p.banners().size(), 1);
        // The answer is stored whole, link and separator included, not just the text that is
        // shown.
        QCOMPARE(p.document("crossSale.txt"), answer);

        platform::Group* banner = p.banners()[0];
        const BannerParts parts(banner);
        QVERIFY(parts.back && parts.close && parts.text);
        QCOMPARE(linesOf(parts.text), QStringList{"Reps now in every state"});
        // The background is 170 high and ends at 480, the display's lower edge. Shifted down by
        // 170, its top lies at 310 + 170 = 480, so the banner starts just out of sight.
        QCOMPARE(banner->y(), 170.0);
        p.app.wait(1500);
        QCOMPARE(banner->y(), 0.0);
        // The picture is wider than the 320-point display and centred on it: from 160 - 384 = -224
        // to 544, and from 310 to 480 in height.
        QCOMPARE(parts.back->sceneBoundingRect(), QRectF(160 - 384, 310, 768, 170));
        QCOMPARE(parts.close->sceneBoundingRect(), QRectF(255, 345, 30, 30));
        // The text is centred on the background: 310 + 170 / 2 = 395. childrenBoundingRect is in
        // the group's own coordinates, so it is moved by the group's scene position first.
        QCOMPARE(parts.text->childrenBoundingRect().translated(parts.text->scenePos()).center(),
                 QPointF(160, 395));

        p.app.driver.tap(parts.text->childItems()[0]->sceneBoundingRect().center());
        QCOMPARE(p.app.native.openedUrls, QStringList{"https://news.invalid/today"});

        // The close mark slides it back down; it stays.
        p.app.driver.tap(parts.close->sceneBoundingRect().center());
        p.app.wait(1500);
        QCOMPARE(banner->y(), 170.0);
        // Closing moves the banner out of sight but leaves it on the layer. The check for a hidden
        // banner is therefore its y, not the count.
        QCOMPARE(p.banners().size(), 1);
    }

    // Only an http or https news link is opened; a touch on the text of any other opens nothing.
    void onlyWebNewsLinksOpen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://news.invalid/today" << true;
        QTest::newRow("https") << "https://news.invalid/today" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("tel") << "tel:5551234" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // With no link the answer starts with the separator, so its first piece is empty while the
        // text still shows.
        QTest::newRow("none") << "" << false;
    }
    void onlyWebNewsLinksOpen() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        PromoteApp p;
        p.promote.displayNews(p.newsAt("news.txt", link.toUtf8() + "||Reps now in every state"));
        QTRY_COMPARE(p.banners().size(), 1);
        // The tap has to wait for the slide. Before it, the text's centre is at 395 + 170 = 565,
        // below the 480-point display.
        p.app.wait(1500);
        const BannerParts parts(p.banners()[0]);
        QVERIFY(parts.text);
        p.app.driver.tap(parts.text->childItems()[0]->sceneBoundingRect().center());
        QCOMPARE(p.app.native.openedUrls, opens ? QStringList{link} : QStringList());
    }

    void theSameNewsShowsOnce() {
        PromoteApp p;
        const QString url = p.newsAt("news.txt", "https://news.invalid/a||First");
        p.promote.displayNews(url);
        QTRY_COMPARE(p.banners().size(), 1);
        p.promote.displayNews(url);
        // The second answer leaves no visible sign, so a count of 1 could also mean that it had
        // not come yet. A further request for the same address completes after it and rules that
        // out.
        QVERIFY(p.settle(url));
        QCOMPARE(p.banners().size(), 1);

        // A new text shows another banner above the first.
        p.promote.displayNews(p.newsAt("later.txt", "https://news.invalid/b||Second"));
        QTRY_COMPARE(p.banners().size(), 2);
        // Index 1 is the item stacked on top, here the newer banner. The stored file now holds its
        // answer in place of the first.
        QCOMPARE(linesOf(BannerParts(p.banners()[1]).text), QStringList{"Second"});
        QCOMPARE(p.document("crossSale.txt"), QByteArray("https://news.invalid/b||Second"));
    }

    void aFailedRequestShowsNothing() {
        PromoteApp p;
        ConsoleCapture console;
        const QString missing = p.newsAt("missing.txt");
        p.promote.displayNews(missing);
        // The printed line shows that the failure has been handled. Without waiting for it, the
        // missing banner would prove nothing.
        QTRY_VERIFY(console.lines.contains("Offline..."));
        QVERIFY(p.banners().isEmpty());
        QCOMPARE(p.document("crossSale.txt"), QByteArray("(missing)"));
    }

    // The third call asks; what each answer does to the counter file and the browser.
    void theThirdCallAsks_data() {
        QTest::addColumn<int>("button"); // 0: the alert ends without a pressed button
        QTest::addColumn<QByteArray>("counter");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("Rate") << 1 << QByteArray("3") << QStringList{ratingPage};
        QTest::newRow("Not Now") << 2 << QByteArray("3") << QStringList{};
        QTest::newRow("Don't Ask Again") << 3 << QByteArray("-1") << QStringList{};
        // An unanswered prompt leaves the stored count at 2, as if the third call had not been
        // made. Rate and Not Now store 3, and Don't Ask Again stores -1.
        QTest::newRow("no answer") << 0 << QByteArray("2") << QStringList{};
    }
    void theThirdCallAsks() {
        QFETCH(int, button);
        QFETCH(QByteArray, counter);
        QFETCH(QStringList, opened);
        PromoteApp p;
        const size_t before = p.app.native.alerts.size(); // start-up's offline alert
        p.promote.offerRating(3, ratingPage);
        QCOMPARE(p.document("crossRate.txt"), QByteArray("1"));
        p.promote.offerRating(3, ratingPage);
        QCOMPARE(p.document("crossRate.txt"), QByteArray("2"));
        QCOMPARE(p.app.native.alerts.size(), before);

        p.promote.offerRating(3, ratingPage);
        QCOMPARE(p.app.native.alerts.size(), before + 1);
        // This refers into the list of alerts and is read before the answer is given below.
        const auto& alert = p.app.native.alerts.back();
        QCOMPARE(alert.title, QString());
        QCOMPARE(
            alert.text,
            QString("If you like this app, please consider leaving a rating in the AppStore."));
        QCOMPARE(alert.buttons, (QStringList{"Rate", "Not Now", "Don't Ask Again"}));
        // before was the list's size, so it is now the index of the new alert. Buttons count from
        // 1, in the order compared above.
        if (button) p.app.native.answer(int(before), button);
        QCOMPARE(p.document("crossRate.txt"), counter);
        QCOMPARE(p.app.native.openedUrls, opened);
    }

    void theNextPromptComesAtTheSixthCall() {
        PromoteApp p;
        const size_t before = p.app.native.alerts.size();
        QList<int> asked;
        for (int call = 1; call <= 7; ++call) {
            p.promote.offerRating(3, ratingPage);
            // asked grows with each prompt found, so the sum is the number of alerts already
            // accounted for and a larger size means this very call raised one.
            if (p.app.native.alerts.size() > before + asked.size()) {
                asked << call;
                // Button 2, Not Now, lets the count go on. Left unanswered, the third call would
                // not be stored and the later call numbers would shift.
                p.app.native.answer(int(p.app.native.alerts.size() - 1), 2);
            }
        }
        QCOMPARE(asked, (QList<int>{3, 6}));
        QCOMPARE(p.document("crossRate.txt"), QByteArray("7"));
    }

    // A counter of -1 ends every call at once; one that is not a number counts as 0.
    void theCounterFileDecides_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("don't ask again") << QByteArray("-1") << QByteArray("-1");
        QTest::newRow("not a number") << QByteArray("often") << QByteArray("1");
        QTest::newRow("a count") << QByteArray("41") << QByteArray("42");
    }
    void theCounterFileDecides() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, after);
        PromoteApp p;
        QFile file(p.app.folders.documentsPath("crossRate.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        // Closing puts the stored text on disk before offerRating reads it.
        file.close();
        const size_t before = p.app.native.alerts.size();
        // With a frequency of 5 no row reaches a prompt: "often" becomes 0 + 1 = 1, and 41 becomes
        // 42, neither a multiple of 5. The alert count below must therefore stay the same.
        p.promote.offerRating(5, ratingPage);
        QCOMPARE(p.document("crossRate.txt"), after);
        QCOMPARE(p.app.native.alerts.size(), before);
    }

    // A file that cannot be written whole (a file size limit standing in for a full disk)
    // keeps what it held byte for byte, and the failure is printed with the file's path.
    void aWriteThatFailsKeepsTheEarlierFile_data() {
        QTest::addColumn<QString>("file");
        // The limit is in bytes: 0 lets nothing be written, while 10 stops the news answer part
        // way, as it is much longer than that.
        QTest::addColumn<int>("limit");
        QTest::newRow("the news, a full disk") << newsFileName << 0;
        QTest::newRow("the news, cut part way") << newsFileName << 10;
        QTest::newRow("the counter, a full disk") << rateFileName << 0;
    }
    void aWriteThatFailsKeepsTheEarlierFile() {
        QFETCH(QString, file);
        QFETCH(int, limit);
        PromoteApp p;
        const QString path = p.app.folders.documentsPath(file);
        const QByteArray earlier = file == rateFileName ? "41" : "https://news.invalid/a||First";
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::WriteOnly) && stored.write(earlier) == earlier.size());
        stored.close();
        // The news file has to be written before the limit is set, or this write would fail as
        // well.
        const QString news =
            p.newsAt("news.txt", "https://news.invalid/b||Reps now in every state");

        ConsoleCapture console;
        // Starts true because the counter row shows no banner and has nothing to wait for.
        bool shown = true;
        {
            // The limit holds for this block, so the checks after it run without it.
            const testing::FileSizeLimit full(limit);
            if (file == rateFileName) {
                p.promote.offerRating(5, ratingPage);
            } else {
                p.promote.displayNews(news);
                // displayNews writes once the answer has come, not when it is called, so the wait
                // has to take place while the limit holds.
                shown = QTest::qWaitFor([&] { return !p.banners().isEmpty(); });
            }
        }
        QVERIFY(shown); // the news shows all the same
        QCOMPARE(p.document(file), earlier);
        QVERIFY2(console.lines.filter("Cannot write " + path).size() == 1,
                 qPrintable(console.lines.join('\n')));
        // The pattern also matches names that begin with the file's name, so a leftover partial or
        // temporary copy beside it would show up here.
        QCOMPARE(QDir(p.app.folders.documents()).entryList({file + "*"}, QDir::Files),
                 QStringList{file});
    }

    void offerRatingNeedsAFrequency() {
        PromoteApp p;
        QCOMPARE(requirement([&] { p.promote.offerRating(0, ratingPage); }),
                 QString("offerRating needs n of at least 1"));
    }

    void autoWrappedTextOfNothingIsNothing() {
        PromoteApp p;
        // Empty text gives a null pointer rather than an empty group, so a caller has to check
        // before placing the result.
        QVERIFY(!p.promote.autoWrappedText(""));
    }

    // Wrap widths are measured on the display, so "fits" is the width of the first line shown.
    void autoWrappedTextBreaksLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fits"); // the width is this text's width; "" for 1000
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two paragraphs") << "Find a rep\nnear you"
                                        << "" << QStringList{"Find a rep", "near you"};
        QTest::newRow("empty lines skipped") << "one\n\n\ntwo"
                                             << "" << QStringList{"one", "two"};
        // The space at a break stays at the end of the line it closes, as in "aaa bbb ".
        QTest::newRow("at white space") << "aaa bbb ccc ddd"
                                        << "aaa bbb " << QStringList{"aaa bbb ", "ccc ddd"};
        // A line may also break after a dash, which stays on the upper line. "known reps" is wider
        // than "well-", so it breaks again at the space.
        QTest::newRow("after a dash") << "well-known reps"
                                      << "well-" << QStringList{"well-", "known ", "reps"};
        // A word wider than the limit is not cut: it gets a line to itself and sticks out.
        QTest::newRow("a long word alone") << "a enormousword b"
                                           << "a b " << QStringList{"a ", "enormousword ", "b"};
    }
    void autoWrappedTextBreaksLines() {
        QFETCH(QString, text);
        QFETCH(QString, fits);
        QFETCH(QStringList, lines);
        PromoteApp p;
        // Measured at size 22, the same size passed to the wrapping below. With different sizes
        // the width would not match the intended break.
        const qreal width =
            fits.isEmpty() ? 1000 : platform::TextItem(fits, 22, Qt::white).naturalWidth();
        platform::Group* group = p.promote.autoWrappedText(text, {.size = 22, .width = width});
        QVERIFY(group);
        QCOMPARE(linesOf(group), lines);
        const QList<QGraphicsItem*> items = group->childItems();
        for (int i = 1; i < items.size(); ++i) {
            QCOMPARE(items[i]->x(), items[0]->x());
            // Lines share a left edge and lie 1.1 times the font size apart, here 24.2. QCOMPARE
            // compares floating point values with a small tolerance, so rounding does no harm.
            QCOMPARE(items[i]->y() - items[i - 1]->y(), 1.1 * 22);
        }
        // The block is centred on the group's own origin, so setting the group's position places
        // the middle of the text.
        QCOMPARE(group->childrenBoundingRect().center(), QPointF(0, 0));
    }

    void strsplit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("link and text") << "a||b" << QStringList{"a", "b"};
        // A text with n separators gives n + 1 pieces, and empty ones are kept. The empty text
        // therefore still gives one piece.
        QTest::newRow("ends with the separator") << "a||" << QStringList{"a", ""};
        QTest::newRow("no separator") << "abc" << QStringList{"abc"};
        QTest::newRow("only the separator") << "||" << QStringList{"", ""};
        QTest::newRow("three pieces") << "a||b||c" << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void strsplit() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(Promote::strsplit("||", text), pieces);
    }

    void strsplitNeedsASeparator() {
        QCOMPARE(requirement([] { Promote::strsplit("", "a"); }),
                 QString("strsplit needs a separator"));
    }

    void screenshots_data() { testing::addScaleRows(); }
    void screenshots() {
        QFETCH(qreal, scale);
        PromoteApp p(scale);
        QVERIFY(p.app.driver.waitForScene(tov::scenes::search));
        p.promote.displayNews(p.newsAt("news.txt", "https://news.invalid/a||Meet the new reps"));
        QTRY_COMPARE(p.banners().size(), 1);
        p.app.wait(1500);
        // The banner's green picture along the bottom, its text white on it.
        const QImage shot(
            p.app.driver.screenshot(QString("promote_banner@%1x.png").arg(scale), scale));
        const BannerParts parts(p.banners()[0]);
        const QRectF text = parts.text->childrenBoundingRect().translated(parts.text->scenePos());
        // The text rectangle is in points, and scale turns it into pixels of the picture.
        QVERIFY(testing::pixelsNear(shot, text, scale, Qt::white, 30) > 30);
        QVERIFY(shot.pixelColor((QPointF(10, 330) * scale).toPoint()).green() > 150);
        // White would pass the check for green with 255, but its red of 255 fails here, so the
        // pair of checks tells the green picture from a white backdrop.
        QVERIFY(shot.pixelColor((QPointF(10, 330) * scale).toPoint()).red() < 120);
    }
};

// QTEST_MAIN supplies main with the application object that graphics items need. The moc file is
// included because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestPromote)
#include "test_promote.moc"
