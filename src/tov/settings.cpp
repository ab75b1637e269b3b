#include "settings.h"

#include "platform/native.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <utility>

namespace tov {

namespace {
// The shared key's form: 40 ASCII letters and digits.
bool isSharedKey(const QString& key) {
    static const QRegularExpression form("^[A-Za-z0-9]{40}$");
    return form.match(key).hasMatch();
}

QString withoutTrailingSlash(QString text) {
    while (text.endsWith('/'))
        text.chop(1);
    return text;
}
} // namespace

std::optional<AppSettings> AppSettings::load(const QString& path, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    if (path.isEmpty())
        return fail("no settings file: pass --settings FILE or set TOVRANA_SETTINGS");
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(QString("cannot read the settings file %1").arg(path));

    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(QString("the settings file %1 is not a valid INI file").arg(path));

    AppSettings s;
    // An INI value with commas reads back as a list: join it again.
    auto text = [&ini](const char* key, const QString& fallback = {}) {
        const QVariant value = ini.value(key, fallback);
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(',').trimmed();
        return value.toString().trimmed();
    };
    s.apiBase = text("api/base");
    s.apiUser = text("api/user", s.apiUser);
    s.apiKey = text("api/key");
    s.siteRoot = withoutTrailingSlash(text("site/root"));
    s.siteBlog = withoutTrailingSlash(text("site/blog"));
    s.probeHost = text("probe/host");
    s.contactSupport = text("contact/support");
    s.contactDeveloper = text("contact/developer");
    s.socialFacebook = text("social/facebook");
    s.socialGoogleplus = text("social/googleplus");
    s.positionSource = text("position/source", s.positionSource);

    bool portOk = false;
    const uint port = ini.value("probe/port", s.probePort).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535)
        return fail(QString("probe/port in %1 is not a port number").arg(path));
    s.probePort = quint16(port);

    if (s.apiKey.isEmpty()) return fail(QString("the settings file %1 has no api/key").arg(path));
    if (!isSharedKey(s.apiKey))
        return fail(QString("api/key in %1 is not 40 letters and digits").arg(path));
    if (s.apiBase.isEmpty()) return fail(QString("the settings file %1 has no api/base").arg(path));
    if (!platform::isWebLink(s.apiBase))
        return fail(QString("api/base in %1 is not an http or https address").arg(path));
    // Every request's path follows the base, so a query or a fragment there would swallow it
    // ("#x": every request asks for the base's own path).
    if (const QUrl base(s.apiBase); base.hasQuery() || base.hasFragment())
        return fail(QString("api/base in %1 has a query or a fragment").arg(path));
    if (!s.apiBase.endsWith('/')) s.apiBase += '/';

    // The other addresses may be left out (their links then open nothing), but one that is
    // given leads pictures, pages and links, so it must be a web address too.
    const std::pair<const char*, const QString*> addresses[] = {
        {"site/root", &s.siteRoot},
        {"site/blog", &s.siteBlog},
        {"social/facebook", &s.socialFacebook},
        {"social/googleplus", &s.socialGoogleplus}};
    for (const auto& [key, value] : addresses)
        if (!value->isEmpty() && !platform::isWebLink(*value))
            return fail(QString("%1 in %2 is not an http or https address").arg(key, path));
    return s;
}

} // namespace tov
