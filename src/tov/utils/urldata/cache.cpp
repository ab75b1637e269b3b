// The response cache: one JSON file per entry in the documents folder, and the JSON file reader.
#include "urldata.h"

#include "tov/app_context.h"
#include "tov/errors.h"
#include "tov/utils/utils.h"

#include "platform/folders.h"
#include "platform/json.h"
#include "platform/save_file.h"

#include <QFile>
#include <QFileInfo>

namespace tov {

namespace {

// Entry names are passed without this suffix, so the entry "states" lives in "states.cache";
// loadJSONFile, in contrast, takes the full file name.
const QString cacheSuffix = ".cache";

// The value of a stored JSON text; nothing when it does not decode, or decodes to a value that
// is never stored (null, false).
std::optional<QJsonValue> decodeStored(const QByteArray& text) {
    std::optional<QJsonValue> value = platform::jsonDecode(text);
    // Only the boolean false is turned away: the number 0, an empty text and an empty list are
    // valid stored values.
    if (!value || value->isNull() || *value == QJsonValue(false)) return std::nullopt;
    return value;
}

} // namespace

std::optional<QJsonValue> UrlData::cacheGet(const QString& name, CacheGetOptions options) {
    our.utils->bugx("cacheGet called with filename: " + name, {.level = 2});
    if (options.force) our.utils->bugx("cacheGet called with force: true", {.level = 2});
    TOV_REQUIRE(!name.isEmpty(), "Need the name of a cached file (without the .cache part)");

    const QString file = name + cacheSuffix;
    const qint64 modified = platform::Folders::fileTime(our.fileSystem.readablePath(file));
    // A missing entry ends here, before loadJSONFile could turn to the copies in static_cache.
    if (modified < 0) {
        our.utils->bugx("cache file didn't exist for " + file, {.level = 2});
        return std::nullopt;
    }
    if (!options.force) {
        // The same clock stamps the file in cache(), so the two times can be subtracted.
        const qint64 now = our.clock.nowSeconds();
        const qint64 age = now - modified;
        our.utils->bugx(
            QString("last modified time for %1 was %2 current time is %3 difference is %4")
                .arg(file)
                .arg(modified)
                .arg(now)
                .arg(age),
            {.level = 3});
        // An entry exactly as old as the limit is still fresh. With a cacheTime of 3600 and a file
        // time of 1000, it is a hit at 4600 and a miss at 4601.
        if (age > s.cacheTime) {
            our.utils->bugx(QString("cache miss for file: %1age is%2greater than cacheTime of%3")
                                .arg(file)
                                .arg(age)
                                .arg(s.cacheTime),
                            {.level = 2});
            return std::nullopt;
        }
    }

    our.utils->bugx("trying to get cache file: " + file, {.level = 2});
    // A copy that cannot be read, or was broken off or corrupted on disk, is no copy at all.
    const std::optional<QByteArray> text = loadJSONFile(file);
    const std::optional<QJsonValue> value = text ? decodeStored(*text) : std::nullopt;
    if (!value) {
        our.utils->bugx("cache file " + file + (text ? " does not decode" : " cannot be read"));
        return std::nullopt;
    }
    if (value->isString()) {
        our.utils->bugx("got cache file: " + file);
        our.utils->bugx("cache contents: " + value->toString(), {.level = 2});
    } else if (Utils::isTable(*value)) {
        our.utils->bugx(
            QString("got cache file: %1, key count: %2").arg(file).arg(Utils::tableSize(*value)),
            {.level = 2});
    }
    return value;
}

// There are three outcomes: true when stored, false when the write failed, and nothing when
// caching is switched off or the name is barred. A given text is written as it stands instead of
// encoding the value, so the caller must make sure that both say the same.
std::optional<bool> UrlData::cache(const QJsonValue& value, const QString& name,
                                   const std::optional<CacheText>& text) {
    // These are the values decodeStored treats as no entry; once stored they could never be read
    // back.
    TOV_REQUIRE(!value.isUndefined() && !value.isNull() && value != QJsonValue(false),
                "Need data to cache");
    TOV_REQUIRE(!name.isEmpty(), "Need a cache file name");
    if (!s.cacheAllow) {
        our.utils->bugx("caching '" + name + "' not allowed, self.s.cacheAllow is false");
        return std::nullopt;
    }
    // Matches anywhere in the name, and before a path is made, so a location answer leaves no file
    // through this method.
    if (name.contains("location_info_get")) {
        our.utils->bugx("caching '" + name + "' not allowed, it matched a forbidden pattern");
        return std::nullopt;
    }
    const QString path = our.fileSystem.writablePath(name + cacheSuffix);
    our.utils->bugx("in URLDATA.cache, path is: " + path, {.level = 2});

    // Written aside and renamed over the old copy once all of it is on disk, so a store broken
    // off or a full disk leaves the old one.
    QString error;
    // Sharing is tried first, and its success skips the write. Otherwise the bytes are saved,
    // which makes a failed share harmless to the caller.
    if (!sharesStoredText(text, path) &&
        !platform::saveFile(path, text ? text->bytes : platform::jsonEncode(value), &error)) {
        our.utils->bugx("cache '" + name + "' not stored: " + error);
        return false;
    }
    // cacheGet works out the age from this file time, so it is set from the app's clock after a
    // shared file as well as after a written one.
    platform::Folders::touch(path, our.clock.nowSeconds());
    return true;
}

// Reuses the file of another entry, named by storedAs, that already holds the same text. False
// means only that nothing was shared, and cache() then writes the file itself.
bool UrlData::sharesStoredText(const std::optional<CacheText>& text, const QString& path) {
    if (!text || !text->storedAs) return false;
    const QString stored = our.fileSystem.readablePath(*text->storedAs + cacheSuffix);
    // Only a file that still holds the text, by its size, is shared.
    return !stored.isEmpty() && QFileInfo(stored).size() == text->bytes.size() &&
           platform::Folders::shareFile(stored, path);
}

// Clearing an entry that does not exist is no error: the method returns false and leaves
// everything as it was.
bool UrlData::cacheClear(const QString& name) {
    TOV_REQUIRE(!name.isEmpty(), "Need a cache file name");
    const QString file = name + cacheSuffix;
    const QString path = our.fileSystem.documentsPath(file);
    our.utils->bugx("in URLDATA.cacheClear, path is: " + path, {.level = 2});
    if (QFile::remove(path)) {
        our.utils->bugx("cache '" + file + "' clear SUCCESS");
        return true;
    }
    our.utils->bugx("cache '" + file + "' didn't exist");
    return false;
}

void UrlData::cacheClearAll(AppContext& our) {
    our.utils->bugx("in URLDATA.cacheClearAll", {.level = 2});
    const QString folder = our.fileSystem.documents();
    // There is no test for the cache suffix: whatever the listing of the documents folder names is
    // removed, so other files kept there go too. A file that cannot be removed is logged and the
    // loop goes on.
    for (const QString& entry : platform::Folders::list(folder)) {
        our.utils->bugx("Found file: " + entry, {.level = 3});
        if (QFile::remove(folder + '/' + entry))
            our.utils->bugx("deleted cache file " + entry, {.level = 3});
        else
            our.utils->bugx("failed to delete cache file " + entry, {.level = 3});
    }
}

// Returns the raw bytes without decoding them. The file is looked for in the given folder, or in
// the app's readable place when none is given, and then among the resources: "countries.cache"
// falls back to "static_cache/countries.cache".
std::optional<QByteArray> UrlData::loadJSONFile(const QString& fileName,
                                                std::optional<QString> folder) {
    TOV_REQUIRE(!fileName.isEmpty(), "filename must be passed");
    // Without a folder the base serves only for the check below, as the path itself then comes
    // from readablePath.
    const QString base = folder.value_or(our.fileSystem.documents());
    TOV_REQUIRE(!base.isEmpty(), "path not found for filename: " + fileName);

    QString tried = folder ? base + '/' + fileName : our.fileSystem.readablePath(fileName);
    QFile file(tried);
    if (file.open(QIODevice::ReadOnly)) return file.readAll();

    our.utils->bugx("not found, trying static resource directory");
    const QString staticName = "static_cache/" + fileName;
    tried = our.fileSystem.resourcePath(staticName);
    QFile fallback(tried);
    if (fallback.open(QIODevice::ReadOnly)) {
        our.utils->bugx("static cache file for " + staticName + " found");
        return fallback.readAll();
    }
    // The path named here is the static one, since tried was overwritten for the second attempt.
    our.utils->bugx("WARNING: no contents found in loadJSONFile path:" + tried);
    return std::nullopt;
}

// For files that must exist: a missing or undecodable file breaks a requirement in jsonDecode,
// where cacheGet would just report a miss.
QJsonValue UrlData::jsonFromFile(const QString& fileName, std::optional<QString> folder) {
    TOV_REQUIRE(!fileName.isEmpty(), "You must pass a file name");
    return jsonDecode(loadJSONFile(fileName, std::move(folder)));
}

// Takes an optional so that the result of loadJSONFile can be passed straight in. The texts "null"
// and "false" are refused like broken JSON, because decodeStored gives nothing for them.
QJsonValue UrlData::jsonDecode(const std::optional<QByteArray>& text) {
    TOV_REQUIRE(text.has_value(), "You must pass in some json");
    const std::optional<QJsonValue> value = decodeStored(*text);
    TOV_REQUIRE(value.has_value(), "unable to decode json, check format and for special chars");
    return *value;
}

} // namespace tov
