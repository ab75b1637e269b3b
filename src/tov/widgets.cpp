/*
 * Creates and removes the widgets that screens share, and builds buttons, texts and labels from
 * common options. The shared ones are found again by fixed names such as "BUT_BACK", so their hide
 * and destroy methods look the name up first and do nothing when it is absent. The show methods
 * remove the old widget before adding a new one. The builders first check their options, then
 * create the widget and append its name to our.currentWidgets. A parent comes from parentOf
 * throughout, except for the offline marker, which sits in the main group, and the dialog, which
 * is given none.
 */
#include "widgets.h"

#include "app_context.h"
#include "constants.h"
#include "errors.h"
#include "navigation.h"
#include "utils/urldata/urldata.h"
#include "utils/utils.h"

#include "platform/display/widget_kit.h"

namespace tov {

namespace {
constexpr int iconOffline = 9;
constexpr int iconBack = 10;
constexpr int iconDialogFirst = 15;
constexpr int iconDialogSecond = 16;
constexpr int offlineDepth = 10;
} // namespace

// An unset group and a null group pointer both fall back to the main group. A window name is
// passed on as it stands, even when empty; the builders rule that out beforehand through
// requireBuilderOptions.
platform::Parent Widgets::parentOf(const WidgetGroup& group) const {
    if (const auto* g = std::get_if<platform::Group*>(&group); g && *g) return *g;
    if (const auto* window = std::get_if<QString>(&group)) return *window;
    return our.main.group;
}

// The release handler keeps this and reads our.urldata when the tap comes, so this object must
// outlive the button.
void Widgets::createOfflineLabel() {
    our.GUI->newSquareButton(
        {.name = "OFFLINE",
         .parent = our.main.group,
         .x = "right",
         .y = -5,
         .width = 15,
         .scale = qreal(our.GUIScale),
         .caption = "Offline",
         .icon = iconOffline,
         .fontSize = qreal(our.const_->fonts.small.size),
         .textAlign = platform::TextAlign::Right,
         .onRelease = [this](const platform::WidgetEvent&) { our.urldata->warnIfNoInternet(); }});
    // The depth is set on the widget looked up by name, and skipped if the lookup finds none.
    if (platform::Widget* marker = our.get("OFFLINE"))
        platform::Display::setDepth(marker, offlineDepth);
}

void Widgets::deleteOfflineLabel() {
    if (our.get("OFFLINE")) our.GUI->destroy("OFFLINE");
}

// An existing button is kept as it is, even when the options name another group. Use
// showBackButton to move it.
void Widgets::addBackButton(const GroupOptions& options) {
    if (our.get("BUT_BACK")) return;
    our.GUI->newSquareButton({.name = "BUT_BACK",
                              .parent = parentOf(options.group),
                              .x = "left",
                              .y = "top",
                              .width = "50%",
                              .scale = qreal(our.GUIScale),
                              .icon = iconBack,
                              .onRelease = [this](const platform::WidgetEvent&) {
                                  // goBack reads `our.backScene` itself, at this moment.
                                  our.tabbar->goBack();
                              }});
}

void Widgets::showBackButton(const GroupOptions& options) {
    // Without this, addBackButton would find the old button and return early, leaving it in its
    // former group.
    hideBackButton();
    addBackButton(options);
    our.GUI->bringToFront("BUT_BACK");
}

void Widgets::hideBackButton() {
    if (our.get("BUT_BACK")) our.GUI->destroy("BUT_BACK");
}

// Makes no test for an existing title, unlike addBackButton; showTopTitle therefore hides the old
// one first.
void Widgets::addTopTitle(const TopTitleOptions& options) {
    our.GUI->newLabel({.name = "TEXT_TOP_TITLE",
                       .parent = parentOf(options.group),
                       .x = "center",
                       .y = "top",
                       .width = "90%",
                       .height = "auto",
                       .scale = qreal(our.GUIScale),
                       .caption = options.title.value_or(our.const_->appname),
                       .textColor = options.color.value_or(our.const_->colors.gray),
                       .fontSize = qreal(our.const_->fonts.small.size),
                       .textAlign = platform::TextAlign::Center});
}

void Widgets::showTopTitle() {
    hideTopTitle();
    addTopTitle();
}

void Widgets::hideTopTitle() {
    if (our.get("TEXT_TOP_TITLE")) our.GUI->destroy("TEXT_TOP_TITLE");
}

void Widgets::newLoadingBar(const LoadingBarOptions& options) {
    // The formatter outlives this call, so it captures its own copy of the caption instead of a
    // reference into the options. It ignores the bar's value, which keeps the text the same while
    // the bar moves.
    const QString caption = options.caption;
    our.GUI->newProgressBar({.name = "LOADING_BAR",
                             .parent = parentOf(options.group),
                             .x = options.x,
                             .y = options.y,
                             .width = options.width,
                             .scale = our.GUIScale * options.scale,
                             .caption = caption,
                             .formatter = [caption](qreal) { return caption; },
                             .value = 0,
                             .color = our.const_->colors.green1,
                             .textColor = our.const_->colors.white});
    if (!options.animate) return;
    // The timer lives in the app context, so the one from an earlier bar is dropped before a new
    // one starts. If the bar was not created, no timer is started at all.
    our.tmpTimer.reset();
    if (!our.get("LOADING_BAR")) return;
    our.tmpTimer = std::make_unique<platform::Timer>(our.clock, 75, 0, [this](int) {
        // Looks the bar up on each tick instead of keeping a pointer, since the bar can be
        // destroyed by name while the timer runs.
        auto* bar = our.GUI->get<platform::ProgressBar>("LOADING_BAR");
        if (!bar) return;
        const qreal value = bar->value();
        // Steps of 0.025 need about 40 ticks of 75 ms to go from 0 to 1, which is 3 seconds. qMin
        // caps the last step at 1, and the tick after that starts again at 0.
        bar->setValue(value < 1 ? qMin<qreal>(1, value + 0.025) : 0);
    });
}

void Widgets::destroyLoadingBar() {
    // Dropping the timer first means no animation is left running for a bar that is gone. It is
    // done even when there is no bar.
    our.tmpTimer.reset();
    if (our.get("LOADING_BAR")) our.GUI->destroy("LOADING_BAR");
}

// The caption is the one option without a default, so it is required. The dialog gets a single
// onRelease for both buttons, so a handler that treats Yes and No differently has to tell them
// apart from the event.
void Widgets::addConfirmationDialog(ConfirmationDialogOptions& o) {
    TOV_REQUIRE(o.caption.has_value(), "Need a caption");
    platform::WidgetHandler onRelease = o.onRelease;
    if (!onRelease)
        onRelease = [this, name = o.name](const platform::WidgetEvent&) {
            our.utils->bugx("Button " + name + " was pressed");
        };
    our.GUI->newDialog({.name = o.name,
                        .width = o.width,
                        .scale = qreal(our.GUIScale),
                        .title = o.title,
                        .icon = o.icon,
                        .caption = *o.caption,
                        .buttons = {{.caption = o.button1, .icon = iconDialogFirst},
                                    {.caption = o.button2, .icon = iconDialogSecond}},
                        .fadeInTime = o.fadeInTime,
                        .onPress = [](const platform::WidgetEvent&) {},
                        .onRelease = onRelease});
}

void Widgets::requireBuilderOptions(const BuilderOptions& o) const {
    // A null group or an empty window name is no group: the widget would land elsewhere.
    const auto* group = std::get_if<platform::Group*>(&o.group);
    const auto* window = std::get_if<QString>(&o.group);
    TOV_REQUIRE(!o.name.isEmpty(), "need a widget name");
    // get_if gives a pointer to the stored pointer, so both levels are tested: a variant holding a
    // null group passes the first test and fails the second. An unset group fails both halves.
    // This is stricter than parentOf, which would quietly use the main group.
    TOV_REQUIRE((group && *group) || (window && !window->isEmpty()), "need a display group");
    TOV_REQUIRE(o.caption.has_value(), "need a caption");
}

// The options are checked before anything is built, since the caption is dereferenced below. A
// missing onRelease becomes a debug line with the button's name.
void Widgets::addButton(const BuilderOptions& o) {
    requireBuilderOptions(o);
    platform::WidgetHandler onRelease = o.onRelease;
    if (!onRelease)
        onRelease = [this, name = o.name](const platform::WidgetEvent&) {
            our.utils->bugx("button " + name + " released");
        };
    const platform::ButtonOptions button{.name = o.name,
                                         .parent = parentOf(o.group),
                                         .x = o.x,
                                         .y = o.y,
                                         .width = o.width.value_or("auto"),
                                         .height = o.height,
                                         .scale = qreal(our.GUIScale),
                                         .caption = *o.caption,
                                         .color = o.color.value_or(our.const_->colors.green1),
                                         .textColor = our.const_->colors.white,
                                         .fontSize = o.fontSize,
                                         .textAlign = o.textAlign,
                                         .onRelease = onRelease,
                                         .layout = o.layout};
    // Any other type, including the empty default, makes an ordinary button from the same options.
    if (o.buttonType == "shape")
        our.GUI->newShapeButton(button);
    else
        our.GUI->newButton(button);
    // The name is appended without a look at what is there, so adding the same name twice lists it
    // twice.
    our.currentWidgets << o.name;
}

// What a text and a label take alike: a place in the group, 90% wide unless told, the app's
// scale, and the caption in green unless told.
template <class Options> Options Widgets::wordsOptions(const BuilderOptions& o) const {
    // Options must have the fields set below, which the platform's text and label options share.
    // Fields not set here keep their defaults, and the callers fill in what differs.
    Options words;
    words.name = o.name;
    words.parent = parentOf(o.group);
    words.x = o.x;
    words.y = o.y;
    words.width = o.width.value_or("90%");
    words.height = o.height;
    words.scale = qreal(our.GUIScale);
    // Relies on requireBuilderOptions having run: dereferencing an unset optional is undefined
    // behaviour.
    words.caption = *o.caption;
    words.textColor = o.color.value_or(our.const_->colors.green1);
    words.fontSize = o.fontSize;
    words.textAlign = o.textAlign;
    words.layout = o.layout;
    return words;
}

void Widgets::addText(const BuilderOptions& o) {
    requireBuilderOptions(o);
    auto text = wordsOptions<platform::TextOptions>(o);
    // Margin applies to texts alone, so it is set here and not in wordsOptions; a margin given to
    // addLabel has no effect.
    text.margin = o.margin;
    our.GUI->newText(text);
    our.currentWidgets << o.name;
}

void Widgets::addLabel(const BuilderOptions& o) {
    requireBuilderOptions(o);
    auto label = wordsOptions<platform::LabelOptions>(o);
    // Set for labels only, after the shared fields are filled in.
    label.newLine = true;
    our.GUI->newLabel(label);
    our.currentWidgets << o.name;
}

} // namespace tov
