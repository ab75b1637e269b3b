#pragma once

// What the device actions of the utilities module take.
#include "platform/native.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace tov {

struct OpenInBrowserArgs {
    QString url;          // empty: no link, the "Oops" dialog answers
    bool confirm = false; // true: ask before the browser opens
};

struct PhoneArgs {
    QJsonValue number; // a text or a number; required
};

struct TextMessageArgs {
    QJsonValue number; // a text or a number; required
    QString body;
};

// The mail to compose; sendEmail writes the defaults back into it.
struct EmailArgs {
    QString to; // one address, or empty for the user to fill in
    std::optional<QString> subject;
    std::optional<QString> body;
};

struct DownloadFileArgs {
    using Handler = std::function<void(const platform::DownloadEvent&)>;
    QString url;
    QString filename; // a name in the temporary folder, used in its safe form
    Handler onError;
    Handler onBegan;
    Handler onEnded;
};

// Where a web view goes (content points) and what its close button does.
struct WebViewArgs {
    QString url;
    std::optional<qreal> x;        // 0
    std::optional<qreal> y;        // the tab bar height plus 5
    std::optional<qreal> width;    // the content width
    std::optional<qreal> height;   // the content height less the tab bar height
    std::function<void()> onClose; // the tab bar's gotoDefault when absent
};

} // namespace tov
