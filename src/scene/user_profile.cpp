#include "user_profile.h"

#include "dialogs.h"
#include "rep_record.h"

#include "tov/app_context.h"
#include "tov/constants.h"
#include "tov/scene_names.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

#include "platform/display/widget_kit.h"
#include "platform/folders.h"

#include <QImage>
#include <QUrl>

namespace scene {

namespace {

const QString image = "IMAGE_PROFILE";
const QString window = "WINDOW_PROFILE_INFO";
const QString failureDialog = "WIN_ALERT1";
const QString fallbackPicture = "images/logo-splash.png";

// The rep's picture path as a path under the site root; nothing when it could name a file
// elsewhere. It may begin with one "/" and is read from the site root all the same
// ("/files/p.jpg" is "files/p.jpg"). Refused: a scheme, a "//" at the start (a link's way of
// naming another host: the record means a picture elsewhere), "\" and "..", escaped or not (an
// address's escaped dots are resolved as dots before it is sent).
std::optional<QString> pathOnSite(const QString& picture) {
    const QString path = picture.startsWith('/') ? picture.mid(1) : picture;
    const QString plain = QUrl::fromPercentEncoding(path.toUtf8());
    if (path.isEmpty() || plain.startsWith('/') || plain.contains('\\') || plain.contains("..") ||
        !QUrl(path).scheme().isEmpty())
        return std::nullopt;
    return path;
}

// The rep's phone number, a text or a number; nothing when the record holds none.
std::optional<QJsonValue> phoneOf(const QJsonObject& rep) {
    const QJsonValue phone = rep.value("phone");
    if (phone.isString() || phone.isDouble()) return phone;
    return std::nullopt;
}

// The picture's address: the site root, "/" and the rep's picture path under it; nothing when
// the path is missing or could lead elsewhere.
std::optional<QString> pictureUrl(const QString& siteRoot, const QJsonObject& rep) {
    const std::optional<QString> path = pathOnSite(repText(rep, "picture"));
    if (!path) return std::nullopt;
    return siteRoot + "/" + *path;
}

// The rep's full profile on the site, the uid percent-escaped.
QString fullProfileUrl(const tov::AppContext& our, const QJsonObject& rep) {
    const QString uid = QString::fromUtf8(QUrl::toPercentEncoding(repText(rep, "uid")));
    return our.const_->urls.tovbase + "/users/" + uid + "?" + our.const_->tovurlargs;
}

} // namespace

void UserProfile::create(const platform::SceneEvent& e) {
    newBackdrop(e.view);
}

void UserProfile::enter(const platform::SceneEvent& e) {
    const quint64 entry = ++_entry;
    _built = false;
    QJsonObject& info = our.reps.current.info;
    // The uid is a file name only in its safe form, so it cannot leave the temporary folder.
    const QString file = "picture-" + tov::Utils::safeFileName(repText(info, "uid")) + ".jpg";
    info["picfilename"] = file;
    const std::optional<QString> url = pictureUrl(our.const_->urls.tovbase, info);
    if (url) info["picurl"] = *url;

    our.tovwidgets->showBackButton({.group = e.view});
    platform::Group* view = e.view;
    if (!url) {
        build(view, {});
        return;
    }
    our.utils->downloadFile({.url = *url,
                             .filename = file,
                             .onEnded = [this, entry, view, file](const platform::DownloadEvent&) {
                                 if (entry == _entry && !_built)
                                     build(view, our.fileSystem.temporaryPath(file));
                             }});
}

void UserProfile::build(platform::Group* view, const QString& pictureFile) {
    _built = true;
    our.backScene = tov::scenes::searchResults;
    const int half = (platform::Display::Height - our.iconBarHeight - our.titleBarHeight - 5) / 2;
    our.tovwidgets->addTopTitle({.title = our.reps.current.name});

    // The file is the site's answer: when it is not a picture, the app's logo stands in.
    const QImage picture = pictureFile.isEmpty() ? QImage() : QImage(pictureFile);
    platform::ImageOptions options{.name = image,
                                   .parent = view,
                                   .x = "center",
                                   .y = our.titleBarHeight,
                                   .width = half,
                                   .height = half,
                                   .scale = qreal(our.GUIScale)};
    if (picture.isNull())
        options.file = fallbackPicture;
    else
        options.image = picture;
    our.GUI->newImage(options);

    addWindow(view, half);
    our.tovwidgets->destroyLoadingBar();
}

void UserProfile::addWindow(platform::Group* view, qreal half) {
    const QJsonObject& info = our.reps.current.info;
    our.GUI->newWindow({.name = window,
                        .parent = view,
                        .x = "center",
                        .y = our.titleBarHeight + half + 1,
                        .width = "100%",
                        .height = half,
                        .scale = qreal(our.GUIScale),
                        .caption = repText(info, "parent_company") + " Rep",
                        .margin = 5,
                        .captionSize = 10,
                        .onPress = [](const platform::WidgetEvent&) {}});

    struct Entry {
        const char* name;
        const char* caption;
        bool contact; // the first row, at the top, placed by the layout from the left
        std::function<void()> action;
    };
    const QString site = repText(info, "url");
    const QString profile = fullProfileUrl(our, info);
    const Entry buttons[] = {
        {"BUTT_CONTACT", "Email", true, [this] { email(); }},
        {"BUTT_TEXT", "Text", true, [this] { text(); }},
        {"BUTT_PHONE", "Call", true, [this] { call(); }},
        // openInBrowser opens only http and https links; any other is no link ("Oops").
        {"BUTT_WEBSITE", "Visit My Website", false,
         [this, site] { our.utils->openInBrowser({.url = site, .confirm = false}); }},
        {"BUTT_PROFILE", "View My Full Profile", false,
         [this, profile] { our.utils->openInBrowser({.url = profile, .confirm = false}); }},
    };
    for (const Entry& b : buttons)
        our.GUI->newButton(
            {.name = b.name,
             .parent = window,
             .x = b.contact ? "auto" : "center",
             .y = b.contact ? "top" : "auto",
             .height = 44,
             .scale = qreal(our.GUIScale),
             .caption = b.caption,
             .color = our.const_->colors.green1,
             .textColor = our.const_->colors.white,
             .fontSize = qreal(our.const_->fonts.normal.size),
             .onRelease = [action = b.action](const platform::WidgetEvent&) { action(); }});
    if (auto* shown = our.GUI->get<platform::Window>(window)) shown->layout();
}

void UserProfile::email() {
    const QString to = repText(our.reps.current.info, "email");
    if (!our.utils->sendEmail({.to = to}))
        showFailure("Sorry, your device is unable to send email at this time.  Please choose "
                    "another contact method.");
}

// A rep without a phone number, or with one that has no letter or digit, cannot be texted or
// called: the button's failure dialog.
void UserProfile::text() {
    const std::optional<QJsonValue> phone = phoneOf(our.reps.current.info);
    if (!phone || !our.utils->sendTextMessage(
                      {.number = *phone, .body = "Hi, I saw your listing in the Tovrana App "}))
        showFailure("Sorry, your device is unable to send a text message at this time.  Please "
                    "choose another contact method.");
}

void UserProfile::call() {
    const std::optional<QJsonValue> phone = phoneOf(our.reps.current.info);
    if (!phone || !our.utils->callPhoneNumber({.number = *phone}))
        showFailure("Sorry, your device is unable to make a phone call at this time.  Please "
                    "choose another contact method.");
}

void UserProfile::showFailure(const QString& message) {
    newOneButtonDialog(our,
                       {.name = failureDialog, .width = "70%", .text = message, .button = "Yes"});
}

void UserProfile::exit(const platform::SceneEvent&) {
    ++_entry;
    if (our.get(window)) our.GUI->destroy(window);
    if (our.get(image)) our.GUI->destroy(image);
    our.backScene.reset();
    our.tovwidgets->hideBackButton();
    our.tovwidgets->hideTopTitle();
    our.tovwidgets->destroyLoadingBar();
}

} // namespace scene
