#pragma once

#include "platform/dispatcher.h"
#include "platform/http.h"

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tov {

struct AppContext;
class UrlData;

using PathVars = QMap<QString, QString>;

// A request path in its three forms; a plain path has no wildcard and no vars.
struct ParsedPath {
    QString raw;
    QString actual;
    std::optional<QString> wildcard;
    std::optional<PathVars> vars;
};

// One record of the URL data service's outward road, dispatched by its name.
struct UrlDataEvent {
    QString name;
    std::optional<QString> url;
    std::optional<QString> path;
    std::optional<PathVars> vars;
    std::optional<QJsonValue> data;
    std::optional<int> status;
    std::optional<int> cached;
    std::optional<int> stale;
    std::optional<QJsonValue> error;
    UrlData* instance = nullptr;
    // The JSON text of `data` as it arrived, on an answer: a processor that keeps the answer
    // as it is can store this text instead of writing the value anew.
    std::optional<QByteArray> text;
    // The cache entry that holds `text` byte for byte, once the answer is stored: such a store
    // can share that entry's file.
    std::optional<QString> storedAs;
};

using UrlDataDispatcher = platform::Dispatcher<UrlDataEvent>;
// Sees each got event of its request before dispatch and returns it, changed or not.
using UrlDataProcessor = std::function<UrlDataEvent(UrlDataEvent)>;

struct UrlDataSettings {
    QString baseHref;
    int cacheTime = 60;
    bool cacheAllow = true;
    UrlDataDispatcher* dispatchTo = nullptr;
    bool offlineMode = false;
};

// What `new` may be given: a value replaces the default unless it is absent or false.
struct UrlDataOptions {
    std::optional<QString> baseHref;
    std::optional<int> cacheTime;
    std::optional<bool> cacheAllow;
    UrlDataDispatcher* dispatchTo = nullptr;
    std::optional<bool> offlineMode;
};

struct GetOptions {
    UrlDataProcessor processor;
};

struct CacheGetOptions {
    bool force = false;
};

// A value's JSON text as it arrived, to be stored as it is, and the entry that holds exactly
// this text already, if one does.
struct CacheText {
    QByteArray bytes;
    std::optional<QString> storedAs;
};

struct WarnOptions {
    bool alertOn = true;
};

// The app's only client of the directory's JSON API: signed requests, named events, the file
// cache of answers, the device identifier and the connection probe with offline mode.
class UrlData {
public:
    // The settings from the defaults and the options; writes a debug line.
    UrlData(AppContext& our, const UrlDataOptions& options = {});

    UrlDataSettings s;
    std::optional<QString> uuid;

    // --- paths, requests and events ---
    // Splits a path into its raw, actual and wildcard forms and its template values.
    ParsedPath getParsedPath(const QString& path);
    // Announces the request, serves a stored copy when due, and sends a signed GET.
    void get(const QString& path, GetOptions options = {});
    // Sends one signed GET of url; its completion goes to gotUrlCallback.
    bool jsonFromUrl(const QString& url, UrlDataProcessor processor = {},
                     std::optional<ParsedPath> parsed = std::nullopt);
    // Handles one completed request: stores and delivers an answer, or an error and the stale copy.
    void gotUrlCallback(const platform::HttpCompletion& completion,
                        const UrlDataProcessor& processor, const std::optional<ParsedPath>& parsed);
    // The decoded answer of a completion, or nothing; in offline mode fires "urldata.mode.online"
    // first.
    std::optional<QJsonValue> decodeJsonFromEvent(const platform::HttpCompletion& completion);
    // Dispatches an event by its name.
    void fireEvent(const UrlDataEvent& event);
    // Registers a callback for events of exactly that name.
    void listen(const QString& name, UrlDataDispatcher::Listener callback);
    // The text unchanged when it holds the base address, else the base address followed by it.
    QString urlify(const QString& pathOrUrl) const;
    // The text with the base address removed wherever it occurs.
    QString pathify(const QString& url) const;
    // The cache entry name of a path or URL: every byte but ASCII letters and digits becomes "_".
    QString flatten(const QString& pathOrUrl) const;
    // The URL before its first "?".
    static QString stripQueryArgs(const QString& url);
    static QString getUrl(const platform::HttpCompletion& completion) {
        return stripQueryArgs(completion.url);
    }
    static QString getUrl(const UrlDataEvent& event) {
        return stripQueryArgs(event.url.value_or(QString()));
    }
    // Takes the settings for good and tells whether the event's URL is the base address plus path.
    bool checkEvent(const UrlDataEvent& event, const QString& path,
                    const UrlDataSettings& settings);

    // --- response cache and JSON files ---
    // The stored value of an entry; without force only while it is fresh. An entry that cannot
    // be read or does not decode is a miss.
    std::optional<QJsonValue> cacheGet(const QString& name, CacheGetOptions options = {});
    // Stores a value as an entry: true stored, false not written, nothing when refused. The
    // value's JSON text, when the caller has it, is written as it is; when another entry holds
    // that text already, the entry shares its file instead (no bytes written again).
    std::optional<bool> cache(const QJsonValue& value, const QString& name,
                              const std::optional<CacheText>& text = std::nullopt);
    // Removes an entry's file.
    bool cacheClear(const QString& name);
    // Removes every file of the documents folder.
    static void cacheClearAll(AppContext& our);
    // A file's text, falling back on "static_cache/" in the resource folder.
    std::optional<QByteArray> loadJSONFile(const QString& fileName,
                                           std::optional<QString> folder = {});
    // loadJSONFile, then jsonDecode.
    QJsonValue jsonFromFile(const QString& fileName, std::optional<QString> folder = {});
    // Decodes JSON text; a missing or broken text is a programming error.
    static QJsonValue jsonDecode(const std::optional<QByteArray>& text);

    // --- signature, identifier and probe ---
    // "?api_user=U&identifier=D&xid=MD5(U K D)".
    QString getApiSecurityParams();
    // The device identifier, made and stored on the first run.
    QString getUUID();
    // One blocking connection attempt to the probe host; fires a mode event.
    bool haveInternet();
    // Probes; offline: shows the marker, switches offline mode on and alerts the user.
    void warnIfNoInternet(std::function<void()> onOffline = {}, WarnOptions options = {});

    // The probe's connection time-out in milliseconds.
    static constexpr int probeTimeoutMs = 1000;

private:
    UrlDataEvent baseEvent(const QString& kind, const std::optional<ParsedPath>& parsed,
                           const QString& fallbackPath) const;
    // Whether a template value is "." or ".." (escaped or not), which would change the path.
    static bool changesThePath(const ParsedPath& parsed);
    static bool isStorable(const QJsonValue& answer);
    // Whether the entry at path now shares the file of the entry that holds text already.
    bool sharesStoredText(const std::optional<CacheText>& text, const QString& path);
    UrlDataEvent runProcessor(const UrlDataProcessor& processor, UrlDataEvent event);
    void dispatch(const UrlDataEvent& event);

    AppContext& our;
    // Completions that arrive after the service has gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tov
