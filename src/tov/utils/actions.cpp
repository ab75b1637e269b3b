// Device actions: the browser, the dialler, the composers, downloads, a web view, and the
// hardware back key.
#include "utils.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/errors.h"
#include "tov/navigation.h"
#include "tov/scene_names.h"
#include "tov/widgets.h"

#include "platform/display/scene_manager.h"
#include "platform/display/widget_kit.h"
#include "platform/folders.h"

#include <QUrl>

namespace tov {

namespace {

constexpr int iconClose = 16;

bool isAsciiLetterOrDigit(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// A number given as text or as a number, written as text; nothing for another kind.
std::optional<QString> numberText(const QJsonValue& number) {
    if (number.isString()) return number.toString();
    if (number.isDouble()) return QString::number(number.toDouble(), 'g', 14);
    return std::nullopt;
}

// The number with every character that is not an ASCII letter or digit removed.
QString strippedNumber(const QString& number) {
    QString out;
    for (const QChar c : number)
        if (isAsciiLetterOrDigit(c)) out += c;
    return out;
}

// True for no address and for one address: no list separator, blank, line break or control
// character, and at most one "@", so a rep's record cannot add recipients or header lines.
bool isOneMailAddress(const QString& to) {
    if (to.count('@') > 1) return false;
    for (const QChar c : to)
        if (c.isSpace() || c.unicode() < 0x20 || c == ',' || c == ';') return false;
    return true;
}

// The number stripped to letters and digits, or nothing when none is left: the device is never
// handed a link or a composer without a number.
std::optional<QString> dialable(Utils& utils, const QString& number) {
    const QString stripped = strippedNumber(number);
    if (!stripped.isEmpty()) return stripped;
    utils.bugx("refused a phone number without a letter or digit: " + number);
    return std::nullopt;
}

bool isSafeFileChar(QChar c) {
    return isAsciiLetterOrDigit(c) || c == '-' || c == '_';
}

} // namespace

QString Utils::safeFileName(const QString& name) {
    QString out(name.size(), '_');
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool innerDot = c == '.' && i > 0 && i + 1 < name.size() &&
                              isSafeFileChar(name[i - 1]) && isSafeFileChar(name[i + 1]);
        if (isSafeFileChar(c) || innerDot) out[i] = c;
    }
    return out;
}

void Utils::openInBrowser(const OpenInBrowserArgs& args) {
    if (!platform::isWebLink(args.url)) {
        our.tovwidgets->addConfirmationDialog(
            {.caption = "Sorry, there seems to have been an error, there was no link to "
                        "navigate to.",
             .title = "Oops",
             .button1 = "OK",
             .button2 = "Retry"});
        return;
    }
    if (args.confirm) {
        our.tovwidgets->addConfirmationDialog(
            {.caption = "To view the content you requested, we'll need to open your web "
                        "browser.  Is this OK?",
             .onRelease = [this, url = args.url](const platform::WidgetEvent& e) {
                 if (e.button == 1) openLinkNow(url);
             }});
        return;
    }
    openLinkNow(args.url);
}

void Utils::openLinkNow(const QString& url) {
    bugx("Attepmting to open url in browser " + url);
    bugx(our.native.openUrl(url));
}

bool Utils::callPhoneNumber(const PhoneArgs& args) {
    const std::optional<QString> number = numberText(args.number);
    TOV_REQUIRE(number, "You must pass a phone number");
    const std::optional<QString> stripped = dialable(*this, *number);
    if (!stripped) return false;
    const QString link = "tel:" + *stripped;
    bugx("Attepmting to call phone number " + link);
    const bool opened = our.native.openUrl(link);
    bugx(opened);
    return opened;
}

bool Utils::sendTextMessage(const TextMessageArgs& args) {
    const std::optional<QString> number = numberText(args.number);
    TOV_REQUIRE(number, "You must pass in a to phone number.");
    const std::optional<QString> stripped = dialable(*this, *number);
    if (!stripped) return false;
    const QString to = *stripped;
    bugx("Attepmting to send text to number " + to);
    const bool opened = our.native.showTextComposer({.number = to, .body = args.body});
    bugx(opened);
    return opened;
}

bool Utils::sendEmail(EmailArgs& args) {
    if (!args.subject) args.subject = our.const_->appname + " Question";
    if (!args.body) args.body = "";
    // A device cannot mail a record that names more than one recipient or a header line.
    if (!isOneMailAddress(args.to)) {
        bugx("refused a mail address that is not one address: " + args.to);
        return false;
    }
    bugx("attempting to open email client");
    const bool opened =
        our.native.showMailComposer({.to = args.to, .subject = *args.subject, .body = *args.body});
    bugx(opened);
    return opened;
}

void Utils::downloadFile(const DownloadFileArgs& args) {
    auto report = [this, args](const platform::DownloadEvent& e) {
        const DownloadFileArgs::Handler* handler = nullptr;
        if (e.isError) {
            printToConsole("Network error - download failed");
            handler = &args.onError;
        } else if (e.phase == "began") {
            printToConsole("Progress Phase: began");
            handler = &args.onBegan;
        } else if (e.phase == "ended") {
            printToConsole("displaying response image file");
            handler = &args.onEnded;
        }
        if (handler && *handler) (*handler)(e);
    };
    our.native.downloadFile(args.url, safeFileName(args.filename), report);
}

void Utils::emailDebugLog() {
    // The setting may name several developers: it is not a rep's address and goes as it is.
    our.native.showMailComposer({.to = our.settings.contactDeveloper,
                                 .subject = "[TOVApp] Debug Log",
                                 .body = "See attachment.",
                                 .attachments = {our.fileSystem.documentsPath(debugFileName)}});
}

void Utils::createWebView(const WebViewArgs& args) {
    const QRectF frame(args.x.value_or(0), args.y.value_or(our.iconBarHeight + 5),
                       args.width.value_or(platform::Display::Width),
                       args.height.value_or(platform::Display::Height - our.iconBarHeight));
    our.webViewObj =
        our.native.createWebView(frame, args.url, [this](const platform::WebPageEvent& e) {
            printToConsole(e.url + '\t' + e.type);
            if (e.type == "loaded")
                our.tovwidgets->destroyLoadingBar();
            else if (e.type == "failed")
                our.native.showAlert("Error!", e.errorMessage, {"OK"}, [](const auto&) {});
        });
    our.tovwidgets->newLoadingBar({.y = 5, .width = "70%", .animate = true});
    our.GUI->newSquareButton(
        {.name = "BUT_CLOSE",
         .parent = our.main.group,
         .x = "right",
         .y = "top",
         .scale = qreal(our.GUIScale),
         .icon = iconClose,
         .onRelease = [this, onClose = args.onClose](const platform::WidgetEvent&) {
             if (our.webViewObj) {
                 our.webViewObj->remove();
                 our.webViewObj.reset();
             }
             // Gone before the close action runs, whatever that action does.
             our.GUI->destroy("BUT_CLOSE");
             if (onClose)
                 onClose();
             else
                 our.tabbar->gotoDefault();
         }});
}

void Utils::addHardwareBackKeyHandler() {
    TOV_REQUIRE(our.sceneManager && our.tabbar, "Need the scene manager and the tab bar");
    our.native.addKeyListener([this](const platform::KeyEvent& e) {
        printToConsole(e.phase + '\t' + e.keyName);
        const bool back = e.keyName == "back";
        if (back && e.phase == "up") backKeyReleased();
        // Both phases of the back key are handled, so the system takes no back action itself.
        return back;
    });
}

void Utils::backKeyReleased() {
    if (our.sceneManager->currentScene() == tov::scenes::search)
        our.native.requestExit();
    else if (!our.sceneManager->isOverlayShown())
        our.tabbar->goBack();
}

} // namespace tov
