// The URL data service: paths, the road of a request, and its events.
#include "urldata.h"

#include "tov/app_context.h"
#include "tov/errors.h"
#include "tov/utils/utils.h"

#include "platform/json.h"
#include "platform/text.h"

#include <QUrl>

namespace tov {

namespace {
// A value as the debug log shows it: a text as itself, anything else as JSON.
QString asText(const QJsonValue& value) {
    return value.isString() ? value.toString() : QString::fromUtf8(platform::jsonEncode(value));
}
} // namespace

UrlData::UrlData(AppContext& our, const UrlDataOptions& options)
    : our(our) {
    our.utils->bugx("URLDATA object created");
    s.baseHref = our.settings.apiBase;
    s.dispatchTo = &our.events;
    // Options come after the app's settings and the struct defaults, so a given value wins.
    if (options.baseHref) s.baseHref = *options.baseHref;
    if (options.cacheTime) s.cacheTime = *options.cacheTime;
    // False counts as not given, so cacheAllow keeps its default of true. To switch the cache off,
    // set s.cacheAllow after construction.
    if (options.cacheAllow.value_or(false)) s.cacheAllow = true;
    if (options.dispatchTo) s.dispatchTo = options.dispatchTo;
    if (options.offlineMode.value_or(false)) s.offlineMode = true;
}

ParsedPath UrlData::getParsedPath(const QString& path) {
    TOV_REQUIRE(!path.isEmpty(), "Need a path to parse");
    ParsedPath parsed{path, path, std::nullopt, std::nullopt};
    if (!path.contains('<')) return parsed;

    QStringList actual, wildcard;
    PathVars vars;
    for (const QString& piece : platform::splitLiteral(path, "/")) {
        if (!piece.contains('<')) {
            actual << piece;
            wildcard << piece;
            continue;
        }
        // Cuts the first and last character whatever they are, so a template must fill its whole
        // segment: "<id:42>" becomes "id:42", then "id" and "42".
        const QStringList kv = platform::splitLiteral(piece.mid(1, piece.size() - 2), ":");
        const QString key = kv.value(0);
        const std::optional<QString> value =
            kv.size() > 1 ? std::optional<QString>(kv[1]) : std::nullopt;
        // Malformed templates are stopped here at a debug level above 0; at level 0 they pass on
        // to the handling below.
        if (our.utils_debug_level > 0) {
            TOV_REQUIRE(!key.isEmpty(), "uuuu must find a key in a complex path like " + path);
            TOV_REQUIRE(value.has_value(), "uuuu must find a val in a complex path like " + path);
        }
        // Without a value the segment drops out of the actual path but keeps its "*".
        if (value) actual << *value;
        wildcard << "*";
        // A missing value is kept as an empty text. A key used twice keeps its last value here,
        // while both values stay in the actual path.
        vars[key] = value.value_or(QString());
    }
    parsed.actual = actual.join('/');
    parsed.wildcard = wildcard.join('/');
    parsed.vars = vars;
    return parsed;
}

UrlDataEvent UrlData::baseEvent(const QString& kind, const std::optional<ParsedPath>& parsed,
                                const QString& fallbackPath) const {
    UrlDataEvent event;
    const QString eventPath = parsed ? parsed->wildcard.value_or(parsed->raw) : fallbackPath;
    event.name = "urldata." + kind + "." + eventPath;
    if (parsed) event.vars = parsed->vars;
    return event;
}

bool UrlData::changesThePath(const ParsedPath& parsed) {
    if (!parsed.vars) return false;
    for (const QString& value : *parsed.vars) {
        // Decoded before the comparison so that "%2e%2e" is recognised as "..", just like the
        // plain form.
        const QString decoded = QUrl::fromPercentEncoding(value.toUtf8());
        if (decoded == "." || decoded == "..") return true;
    }
    return false;
}

bool UrlData::isStorable(const QJsonValue& answer) {
    // `null` and a bare truth value cannot be stored, so they are no answer at all.
    return !answer.isNull() && !answer.isBool();
}

UrlDataEvent UrlData::runProcessor(const UrlDataProcessor& processor, UrlDataEvent event) {
    // Calling an empty std::function throws, so a request without a processor gets its event back
    // unchanged.
    return processor ? processor(std::move(event)) : event;
}

void UrlData::dispatch(const UrlDataEvent& event) {
    // Without a dispatcher the event is dropped silently; listen likewise registers nothing then.
    if (s.dispatchTo) s.dispatchTo->dispatch(event);
}

// A stored copy does not replace the request: the copy is delivered first and the request still
// goes out, so one call can lead to two got events.
void UrlData::get(const QString& path, GetOptions options) {
    TOV_REQUIRE(!path.isEmpty(), "Need a path to fetch");
    const ParsedPath parsed = getParsedPath(path);
    const QString url = urlify(parsed.actual);
    // Must come out the same as the name gotUrlCallback builds from the completed URL, or stored
    // answers would not be found here.
    const QString entry = flatten(url);

    UrlDataEvent loading = baseEvent("loading", parsed, path);
    loading.url = url;
    loading.path = parsed.actual;
    dispatch(loading);

    if (s.cacheAllow || s.offlineMode) {
        our.utils->bugx("trying to get cache file with: " + entry, {.level = 2});
        std::optional<QJsonValue> copy = cacheGet(entry);
        bool stale = false;
        // A fresh copy is preferred. An expired one is accepted in offline mode alone, and is then
        // marked stale.
        if (!copy && s.offlineMode) {
            copy = cacheGet(entry, {.force = true});
            stale = copy.has_value();
        }
        if (copy) {
            UrlDataEvent event = baseEvent("got", parsed, path);
            event.url = url;
            event.path = parsed.actual;
            event.data = *copy;
            event.cached = 1;
            event.stale = stale ? 1 : 0;
            event.instance = this;
            if (options.processor) {
                our.utils->bugx("event info: running pre-processor for cached event " + event.name);
                event = options.processor(std::move(event));
            }
            dispatch(event);
        }
    }

    if (changesThePath(parsed)) {
        // Escapes cannot keep such a value: the URL would name another path. It fails as a
        // request that got no answer, without being sent.
        our.utils->bugx("refused a path value of dots only in " + parsed.actual);
        // With isError set and no body this takes the usual failure road: an error event, then the
        // stored copy if there is one.
        gotUrlCallback({.url = s.baseHref + parsed.actual, .isError = true}, options.processor,
                       parsed);
        return;
    }
    jsonFromUrl(s.baseHref + parsed.actual, options.processor, parsed);
}

bool UrlData::jsonFromUrl(const QString& url, UrlDataProcessor processor,
                          std::optional<ParsedPath> parsed) {
    TOV_REQUIRE(!url.isEmpty(), "You must pass in a url");
    const QString query = getApiSecurityParams();
    our.utils->bugx("Requesting url " + url);
    // The callback holds a raw this, which may be gone when the request completes. The weak
    // pointer expires with the service and does not keep it alive.
    std::weak_ptr<bool> alive = _alive;
    our.http.get(url + query, [this, alive, url, processor = std::move(processor),
                               parsed = std::move(parsed)](const platform::HttpCompletion& done) {
        // Has to stay first, since every later line touches members.
        if (alive.expired()) return;
        if (done.isError) our.utils->bugx("ERROR NETWORK ERROR requesting " + url);
        gotUrlCallback(done, processor, parsed);
    });
    // True says that the request was handed over, not that it succeeded.
    return true;
}

std::optional<QJsonValue> UrlData::decodeJsonFromEvent(const platform::HttpCompletion& completion) {
    if (s.offlineMode) fireEvent({.name = "urldata.mode.online"});
    // An empty body is treated like a network error: no answer at all.
    if (completion.isError || completion.body.isEmpty()) return std::nullopt;
    return platform::jsonDecode(completion.body);
}

// An answer is stored and delivered when it is storable, carries no error and has a 2xx status.
// Otherwise an error event goes out, followed by the last stored copy, if any, as a stale got
// event.
void UrlData::gotUrlCallback(const platform::HttpCompletion& completion,
                             const UrlDataProcessor& processor,
                             const std::optional<ParsedPath>& parsed) {
    const std::optional<QJsonValue> answer = decodeJsonFromEvent(completion);
    // Without its query the URL no longer holds the signature, so the same path gives the same
    // entry each time.
    const QString requested = getUrl(completion);
    const QString path = pathify(requested);

    auto event = [&](const QString& kind) {
        UrlDataEvent e = baseEvent(kind, parsed, path);
        e.url = requested;
        e.path = path;
        e.status = completion.status;
        e.instance = this;
        return e;
    };

    std::optional<QJsonValue> errorValue;
    bool failed = false;
    if (!answer || !isStorable(*answer)) {
        our.utils->bugx("event error NO DATA getting " + requested);
        failed = true;
    } else {
        // An array or a text converts to an empty object, so it has no "error" and passes.
        const QJsonValue error = answer->toObject().value("error");
        // An "error" of null or false means success; other values, even 0 or an empty text, mean
        // failure.
        if (!error.isUndefined() && !error.isNull() && error != QJsonValue(false)) {
            errorValue = error;
            our.utils->bugx("event error error code getting url " + requested +
                            ", error: " + asText(error));
            failed = true;
        } else if (completion.status < 200 || completion.status > 299) {
            // An answer with a failing HTTP status is never stored over a good copy.
            our.utils->bugx("event error status " + QString::number(completion.status) +
                            " getting url " + requested);
            failed = true;
        }
    }

    if (!failed) {
        const QString entry = flatten(requested);
        // Stored before the event is built so that storedAs can name the entry. A refused or
        // failed store leaves storedAs unset, but the answer is still delivered.
        const bool stored = cache(*answer, entry, CacheText{completion.body}).value_or(false);
        UrlDataEvent got = event("got");
        got.data = *answer;
        got.text = completion.body;
        if (stored) got.storedAs = entry;
        our.utils->bugx("event info: running pre-processor for event: " + got.name);
        got = runProcessor(processor, std::move(got));
        our.utils->bugx("completed running pre-processor for event", {.level = 2});
        dispatch(got);
        return;
    }

    UrlDataEvent error = event("error");
    // A decoded answer travels with the error event, so listeners can read the server's details;
    // after a network error data stays unset.
    if (answer && isStorable(*answer)) error.data = answer;
    // Error events skip the processor, which sees got events only.
    dispatch(error);

    // Force accepts a copy of any age. Failed answers are not stored above, so the failure just
    // reported has not replaced it.
    const std::optional<QJsonValue> copy = cacheGet(flatten(requested), {.force = true});
    if (!copy) return;
    UrlDataEvent stale = event("got");
    stale.data = *copy;
    stale.stale = 1;
    // Set only when the answer itself carried an "error"; after a network or status failure it
    // stays empty.
    stale.error = errorValue;
    stale = runProcessor(processor, std::move(stale));
    dispatch(stale);
}

void UrlData::fireEvent(const UrlDataEvent& event) {
    TOV_REQUIRE(!event.name.isEmpty(), "You must pass an event name like 'urldata.got.thepath'");
    dispatch(event);
}

void UrlData::listen(const QString& name, UrlDataDispatcher::Listener callback) {
    TOV_REQUIRE(!name.isEmpty(), "Need an event name");
    TOV_REQUIRE(bool(callback), "Need a callback");
    if (s.dispatchTo) s.dispatchTo->listen(name, std::move(callback));
}

QString UrlData::urlify(const QString& pathOrUrl) const {
    TOV_REQUIRE(!pathOrUrl.isEmpty(), "Need a path to construct url");
    // Text that already holds the base address passes unchanged, so applying this twice does no
    // harm.
    return pathOrUrl.contains(s.baseHref) ? pathOrUrl : s.baseHref + pathOrUrl;
}

QString UrlData::pathify(const QString& url) const {
    TOV_REQUIRE(!url.isEmpty(), "Need a url to turn into a path");
    QString path = url;
    return path.remove(s.baseHref);
}

QString UrlData::flatten(const QString& pathOrUrl) const {
    TOV_REQUIRE(!pathOrUrl.isEmpty(), "Need a url to stringify");
    // Going through urlify first gives a path and its full URL the same entry name.
    QByteArray bytes = urlify(pathOrUrl).toUtf8();
    // Works on UTF-8 bytes, so "é", which takes two bytes, becomes "__". The result is plain
    // ASCII, which is why reading it as Latin-1 below is exact.
    for (char& c : bytes) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) c = '_';
    }
    return QString::fromLatin1(bytes);
}

QString UrlData::stripQueryArgs(const QString& url) {
    // "a/b?x=1" gives "a/b"; a URL without "?" comes back whole.
    const int query = url.indexOf('?');
    return query < 0 ? url : url.left(query);
}

bool UrlData::checkEvent(const UrlDataEvent& event, const QString& path,
                         const UrlDataSettings& settings) {
    TOV_REQUIRE(event.url.has_value(), "need a url");
    // Replaces all settings, the dispatcher and offline mode included, before comparing, so the
    // new base address is the one tested and later requests use it too.
    s = settings;
    // getUrl drops the query, so a signed URL still matches; path must therefore be given without
    // one.
    return s.baseHref + path == getUrl(event);
}

} // namespace tov
