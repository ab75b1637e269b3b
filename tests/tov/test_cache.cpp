// The response cache: entries as JSON files in the documents folder, their ages, refusals,
// removal, and the JSON file reader with its static fallback.
#include "support/app_fixture.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include "tov/errors.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/utils/utils.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using testing::AppFixture;

namespace {
// Creates the file or cuts an existing one to nothing, then writes the bytes as given. The QFile
// closes when the function ends, so the text is on disk before the caller goes on. A failed
// QVERIFY here records the failure but returns only from this helper, not from the test that
// called it.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

// Tests that need the app build an AppFixture of their own. A slot ending in _data fills a table,
// and Qt runs the slot of the same name once per row.
class TestCache : public QObject {
    Q_OBJECT
private slots:
    void aTextReadsBackAsTextAndTablesWithTheirEntries() {
        AppFixture f;
        auto& url = *f.our().urldata;
        // The result has three outcomes: true for stored, false for a store that was tried and
        // failed, and no value for one that was refused.
        QCOMPARE(url.cache(QJsonValue("something simple"), "simple"), std::optional<bool>(true));
        // The quotes are part of the file: a lone text is stored as a JSON string. The file name
        // is the entry name plus ".cache".
        QCOMPARE(f.documentFile("simple.cache"), QByteArray("\"something simple\""));
        QCOMPARE(url.cacheGet("simple"), std::optional<QJsonValue>("something simple"));

        const QJsonObject table{{"x", "y"}, {"foo", "moo"}};
        url.cache(table, "table");
        QCOMPARE(url.cacheGet("table"), std::optional<QJsonValue>(table));
    }

    void freshnessFollowsTheCacheTime_data() {
        // The cache time is in seconds and the elapsed time in milliseconds, so 60 and 60000
        // describe the same span.
        QTest::addColumn<int>("cacheTime");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("read at once") << 1 << 0 << true;
        // The limit itself still counts as fresh: 1000 ms is an age of 1 s, which is not more than
        // 1, while 2000 ms gives 2 s and is a miss.
        QTest::newRow("age equal to the cache time") << 1 << 1000 << true;
        QTest::newRow("two seconds later") << 1 << 2000 << false;
        // A cache time of 0 does not switch reading off. An entry is still read within the second
        // it was stored in and misses from the next one.
        QTest::newRow("cache time 0, same second") << 0 << 0 << true;
        QTest::newRow("cache time 0, next second") << 0 << 1000 << false;
        QTest::newRow("default 60 s") << 60 << 60000 << true;
        QTest::newRow("past 60 s") << 60 << 61000 << false;
    }
    void freshnessFollowsTheCacheTime() {
        QFETCH(int, cacheTime);
        QFETCH(int, elapsedMs);
        QFETCH(bool, fresh);
        AppFixture f;
        auto& url = *f.our().urldata;
        url.s.cacheTime = cacheTime;
        url.cache(QJsonValue("v"), "entry");
        // Moves the fixture's clock instead of waiting, so a 61 s row costs no real time. It has
        // to follow the store, since the age runs from there.
        f.clock.advance(elapsedMs);
        QCOMPARE(url.cacheGet("entry").has_value(), fresh);
        // Whatever its age, force reads it.
        QCOMPARE(url.cacheGet("entry", {.force = true}), std::optional<QJsonValue>("v"));
    }

    void refusedStoresWriteNothing() {
        AppFixture f;
        auto& url = *f.our().urldata;
        // The refusal goes by the entry's name. The flattened path of a location lookup is turned
        // away, while auto_location_info below is stored although its name holds the same words.
        const QString name = url.flatten("location/info/get/lat/1/long/2");
        QCOMPARE(url.cache(QJsonValue("x"), name), std::nullopt);
        QVERIFY(!QFile::exists(f.folders.documentsPath(name + ".cache")));
        // value_or(false) makes a refusal and a failed write both fail the check, so only a real
        // store passes.
        QVERIFY(url.cache(QJsonValue("x"), "auto_location_info").value_or(false));

        // The switch takes effect on an app that is already running and has just stored an entry.
        // The result is no value, as for a refused name, and not false.
        url.s.cacheAllow = false;
        QCOMPARE(url.cache(QJsonValue("x"), "other"), std::nullopt);
        QVERIFY(!QFile::exists(f.folders.documentsPath("other.cache")));
    }

    void aFailedWriteGivesFalse() {
        AppFixture f;
        // A folder where the entry's file should be: the store cannot replace it.
        QVERIFY(QDir().mkpath(f.folders.documentsPath("entry.cache")));
        // False, not an empty result: the store was allowed and attempted, but could not be
        // completed.
        QCOMPARE(f.our().urldata->cache(QJsonValue("new"), "entry"), std::optional<bool>(false));
        QVERIFY(QFileInfo(f.folders.documentsPath("entry.cache")).isDir());
    }

    // A store that fails part way (a limit on file sizes standing in for a full disk) leaves
    // the earlier copy byte for byte, nothing beside it, and gives false; with room again the
    // same store works.
    void aStoreThatFailsPartWayKeepsTheEarlierCopy_data() {
        QTest::addColumn<int>("limit");   // bytes a file may reach
        QTest::addColumn<int>("size");    // bytes of the new copy
        QTest::addColumn<bool>("asText"); // stored as the received text, or encoded
        // A limit of 0 stops the first byte. 20 of 60 and 40000 of 200000 let part of the copy
        // through first, which would ruin the earlier entry if it were written in place.
        QTest::newRow("a full disk, a short copy") << 0 << 60 << false;
        QTest::newRow("a full disk, a received text") << 0 << 60 << true;
        QTest::newRow("cut part way, a short copy") << 20 << 60 << false;
        QTest::newRow("cut part way, a long copy") << 40000 << 200000 << true;
    }
    void aStoreThatFailsPartWayKeepsTheEarlierCopy() {
        QFETCH(int, limit);
        QFETCH(int, size);
        QFETCH(bool, asText);
        AppFixture f;
        auto& url = *f.our().urldata;
        const QJsonObject earlier{{"ca", QJsonObject{{"name", "Canada"}}},
                                  {"us", QJsonObject{{"name", "United States"}}}};
        QVERIFY(url.cache(earlier, "countries").value_or(false));
        const QByteArray before = f.documentFile("countries.cache");
        // The names present before the failing store. Comparing them afterwards shows up any
        // partial or temporary file left in the folder.
        const QStringList files = QDir(f.folders.documents()).entryList(QDir::Files);
        // A table whose text is `size` bytes long.
        const QByteArray text = "{\"x\":\"" + QByteArray(size - 8, 'x') + "\"}";
        // The 8 taken off is the wrapping: six bytes for {"x":" and two for "}. With size 60 that
        // leaves 52 letters. Table and text hold the same content, so both ways of storing are
        // comparable.
        const QJsonObject newer{{"x", QString(size - 8, 'x')}};

        std::optional<bool> stored;
        {
            // The limit lasts only as long as this object, so the block keeps it to the one store.
            // The result is carried out in a variable, and the comparisons and their output run
            // with the limit lifted.
            const testing::FileSizeLimit full(limit);
            stored = asText ? url.cache(newer, "countries", tov::CacheText{text})
                            : url.cache(newer, "countries");
        }
        QCOMPARE(stored, std::optional<bool>(false));
        QCOMPARE(f.documentFile("countries.cache"), before);
        // Reads the entry through the cache as well as by its bytes; force keeps its age out of
        // the question.
        QCOMPARE(url.cacheGet("countries", {.force = true}), std::optional<QJsonValue>(earlier));
        QCOMPARE(QDir(f.folders.documents()).entryList(QDir::Files), files);

        // Repeats the store under the same name without the limit, which shows that the failure
        // left nothing behind that blocks a later write.
        QCOMPARE(url.cache(newer, "countries"), std::optional<bool>(true));
        QCOMPARE(url.cacheGet("countries"), std::optional<QJsonValue>(newer));
    }

    void corruptAndTruncatedFilesAreMisses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated table") << QByteArray(R"({"companies":{"A":)");
        QTest::newRow("not json") << QByteArray("garbage \x01\x02");
        QTest::newRow("empty file") << QByteArray();
    }
    void corruptAndTruncatedFilesAreMisses() {
        QFETCH(QByteArray, bytes);
        AppFixture f;
        // Puts the bytes straight into the folder, past the store, which would not produce such
        // content itself.
        f.writeDocumentFile("broken.cache", bytes);
        QCOMPARE(f.our().urldata->cacheGet("broken"), std::nullopt);
        // Force sets aside the age only. Content that cannot be decoded stays a miss and raises no
        // error.
        QCOMPARE(f.our().urldata->cacheGet("broken", {.force = true}), std::nullopt);
    }

    // A text given with the value is stored byte for byte; given with the entry that holds it
    // already, the store shares that file, and the two stay separate entries all the same.
    void aGivenTextIsStoredAsItIs_data() {
        QTest::addColumn<QByteArray>("answerFile"); // what the entry "answer" holds first
        // The first two rows hold the same table and differ only in blanks, so a match has to be
        // judged by bytes, not by decoded value. An empty cell means that no file is written at
        // all, not that an empty one is.
        QTest::newRow("the entry holds the text") << QByteArray(R"({ "k" : 1 })");
        QTest::newRow("it holds another text") << QByteArray(R"({"k":1})");
        QTest::newRow("there is no such entry") << QByteArray();
    }
    void aGivenTextIsStoredAsItIs() {
        QFETCH(QByteArray, answerFile);
        AppFixture f;
        auto& url = *f.our().urldata;
        // The blanks inside are deliberate: encoding the value compactly would give {"k":1}, so
        // finding them in the file proves that the text itself was stored.
        const QByteArray text = R"({ "k" : 1 })";
        if (!answerFile.isEmpty()) f.writeDocumentFile("answer.cache", answerFile);
        const QJsonObject value{{"k", 1}};
        // The second part of CacheText names the entry that may already hold the text. It is only
        // a hint: when that entry differs or is absent, the store must still succeed with the
        // given text.
        QCOMPARE(url.cache(value, "copy", tov::CacheText{text, "answer"}),
                 std::optional<bool>(true));
        QCOMPARE(f.documentFile("copy.cache"), text);
        QCOMPARE(url.cacheGet("copy"), std::optional<QJsonValue>(value));

        // If the two names share one file, writing into it in place would turn the copy into "new"
        // too. The store has to put a new file under the name instead.
        url.cache(QJsonValue("new"), "answer");
        QCOMPARE(f.documentFile("copy.cache"), text);
        // Removing one name must leave the other readable, whether or not they shared a file.
        QVERIFY(url.cacheClear("answer"));
        QCOMPARE(url.cacheGet("copy"), std::optional<QJsonValue>(value));
        // The pattern also catches side files whose names begin with "copy", so a leftover from
        // the sharing step would show up here.
        QCOMPARE(QDir(f.documents()).entryList({"copy*"}, QDir::Files | QDir::Hidden),
                 QStringList{"copy.cache"});
    }

    void clearingEntriesAndTheWholeFolder() {
        AppFixture f;
        auto& url = *f.our().urldata;
        url.cache(QJsonValue("v"), "entry");
        QVERIFY(url.cacheClear("entry"));
        // The second call finds nothing to remove and says so with false.
        QVERIFY(!url.cacheClear("entry"));
        QCOMPARE(url.cacheGet("entry", {.force = true}), std::nullopt);

        url.cache(QJsonValue("v"), "a");
        // Not a cache entry, yet it has to go as well: clearing works on the folder's files and
        // not just on names ending in ".cache".
        f.writeDocumentFile("debug.log", "x");
        tov::UrlData::cacheClearAll(f.our());
        QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The same app can store again straight after the clearing, without a restart.
        QVERIFY(url.cache(QJsonValue("v"), "a").value_or(false));
        QVERIFY(QFile::exists(f.folders.documentsPath("a.cache")));
    }

    // A document that is a symbolic link is replaced by a regular file when it is written; the
    // file the link points to, outside the folder, stays as it was.
    void writesReplaceALinkAndLeaveItsTarget_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("cache entry") << "entry.cache";
        QTest::newRow("device identifier") << "uuid.cache";
        QTest::newRow("debug log") << "debug.log";
    }
    void writesReplaceALinkAndLeaveItsTarget() {
        QFETCH(QString, file);
        QTemporaryDir documents, outside;
        const QString target = outside.filePath("precious.txt");
        writeText(target, "precious");
        // The link is in place before the app exists, because the device identifier is written
        // during start-up.
        QVERIFY(QFile::link(target, documents.filePath(file)));

        // Start-up writes the identifier.
        AppFixture f(testing::testSettings(), 1, documents.path());
        // Only the writer named by the row is called. The uuid.cache row needs no call, since
        // building the fixture has already written that file.
        if (file == "entry.cache")
            QCOMPARE(f.our().urldata->cache(QJsonValue("new"), "entry"), std::optional<bool>(true));
        if (file == "debug.log") f.our().utils->bugx("a debug line");

        // A write that opened the path and followed the link would have replaced this text.
        QCOMPARE(testing::fileBytes(target), QByteArray("precious"));
        const QFileInfo written(documents.filePath(file));
        // isFile() is also true for a link to a file, so the second condition is the one that
        // proves the link is gone.
        QVERIFY(written.isFile() && !written.isSymLink());
        QVERIFY(!f.documentFile(file).isEmpty());
    }

    // Reads do not follow a link out of the documents folder; one within it is read.
    void readsFollowNoLinkOutOfTheFolder() {
        AppFixture f;
        auto& url = *f.our().urldata;
        QTemporaryDir outside;
        // The content is valid JSON, so the misses below can come only from where the file lies
        // and not from what it holds.
        writeText(outside.filePath("secret.cache"), "\"secret\"");
        QVERIFY(QFile::link(outside.filePath("secret.cache"),
                            f.our().fileSystem.documentsPath("out.cache")));
        QCOMPARE(url.cacheGet("out", {.force = true}), std::nullopt);
        // This reader takes a file name with its suffix, where cacheGet takes the bare entry name.
        // Both apply the same rule to links.
        QCOMPARE(url.loadJSONFile("out.cache"), std::nullopt);

        url.cache(QJsonValue("kept"), "real");
        QVERIFY(QFile::link(f.our().fileSystem.documentsPath("real.cache"),
                            f.our().fileSystem.documentsPath("in.cache")));
        QCOMPARE(url.cacheGet("in", {.force = true}), std::optional<QJsonValue>("kept"));
    }

    void theFileReaderFallsBackOnStaticFilesButTheCacheDoesNot() {
        AppFixture f;
        QDir().mkpath(f.folders.resourcePath("static_cache"));
        QFile file(f.folders.resourcePath("static_cache/shipped.cache"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"k\":1}");
        // Closing writes out what QFile still buffers. Without it the reader below could find an
        // empty file.
        file.close();
        auto& url = *f.our().urldata;
        // Force does not widen the search: the cache looks in the documents folder only and never
        // sees files shipped with the app.
        QCOMPARE(url.cacheGet("shipped", {.force = true}), std::nullopt);
        // The reader gives back the raw bytes and leaves decoding to its caller.
        QCOMPARE(url.loadJSONFile("shipped.cache"), std::optional<QByteArray>("{\"k\":1}"));
        QCOMPARE(url.loadJSONFile("missing.cache"), std::nullopt);
    }

    void jsonDecodeFailuresAreProgrammingErrors_data() {
        // An optional column lets a row tell "no text was passed" from a text that is broken; the
        // two have different messages.
        QTest::addColumn<std::optional<QByteArray>>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << std::optional<QByteArray>() << "You must pass in some json";
        QTest::newRow("broken") << std::optional<QByteArray>("{nope")
                                << "unable to decode json, check format and for special chars";
        // The text false is well-formed JSON, yet it is answered with the same error as text that
        // cannot be decoded.
        QTest::newRow("false") << std::optional<QByteArray>("false")
                               << "unable to decode json, check format and for special chars";
    }
    void jsonDecodeFailuresAreProgrammingErrors() {
        QFETCH(std::optional<QByteArray>, text);
        QFETCH(QString, message);
        try {
            // The call has to throw. If it returns, QFAIL ends the row as failed, and an exception
            // of another type is not caught here.
            tov::UrlData::jsonDecode(text);
            QFAIL("no error");
        } catch (const tov::ProgrammingError& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

// These tests need no window system, so a main with only a core application is enough.
QTEST_GUILESS_MAIN(TestCache)
#include "test_cache.moc"
