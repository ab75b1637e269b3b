#pragma once

#include "offline_marker.h"

#include "platform/display/widget.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace tov {

struct AppContext;

// Where a building block puts its widget: a display group or the name of a window.
using WidgetGroup = std::variant<std::monostate, platform::Group*, QString>;

struct GroupOptions {
    WidgetGroup group;
};

struct TopTitleOptions {
    WidgetGroup group;
    std::optional<QString> title;
    std::optional<QColor> color;
};

struct LoadingBarOptions {
    QString caption = "Loading...";
    qreal scale = 1;
    platform::Measure x = "center";
    platform::Measure y = "center";
    platform::Measure width = "90%";
    WidgetGroup group;
    bool animate = false;
};

struct ConfirmationDialogOptions {
    std::optional<QString> caption;
    QString name = "TEMP_CONFIRM";
    platform::Measure width = "80%";
    int icon = 14;
    int fadeInTime = 300;
    QString title = "Please Confirm";
    platform::WidgetHandler onRelease; // a debug line naming the dialog when absent
    QString button1 = "Yes";
    QString button2 = "No";
};

// What addButton, addText and addLabel take.
struct BuilderOptions {
    QString name;
    WidgetGroup group;
    std::optional<QString> caption;
    platform::Measure x = "center";
    platform::Measure y = "auto";
    std::optional<platform::Measure> width; // "auto" for buttons, "90%" for texts and labels
    platform::Measure height = "auto";
    std::optional<QColor> color; // green1 when absent
    platform::TextAlign textAlign = platform::TextAlign::Center;
    qreal fontSize = 25;
    bool layout = true;
    qreal margin = 0;                  // texts only
    platform::WidgetHandler onRelease; // buttons only; a debug line when absent
    QString buttonType;                // "shape" makes a shape button
};

// The widgets several screens share: the back button, the top title, the loading bar, the
// offline marker and the confirmation dialog, and builders for buttons, texts and labels.
class Widgets : public OfflineMarker {
public:
    explicit Widgets(AppContext& our)
        : our(our) {}

    // The "Offline" marker at the top right of the main group; a tap tests the connection again.
    void createOfflineLabel() override;
    void deleteOfflineLabel() override;

    // The back button "BUT_BACK" at the top left, unless there is one already.
    void addBackButton(const GroupOptions& options = {});
    // Makes the back button anew in the group and brings it to the front.
    void showBackButton(const GroupOptions& options = {});
    void hideBackButton();

    // The top title "TEXT_TOP_TITLE": the app name in gray unless a title is given.
    void addTopTitle(const TopTitleOptions& options = {});
    // The app name in gray in the main group, whatever was shown before.
    void showTopTitle();
    void hideTopTitle();

    // The progress bar "LOADING_BAR" with a caption; animated, it sweeps every 3 seconds.
    void newLoadingBar(const LoadingBarOptions& options = {});
    // Stops the animation and removes the bar.
    void destroyLoadingBar();

    // A modal dialog with two buttons above every screen.
    void addConfirmationDialog(ConfirmationDialogOptions& options);
    void addConfirmationDialog(ConfirmationDialogOptions&& options) {
        addConfirmationDialog(options);
    }

    void addButton(const BuilderOptions& options);
    void addText(const BuilderOptions& options);
    void addLabel(const BuilderOptions& options);

private:
    platform::Parent parentOf(const WidgetGroup& group) const;
    void requireBuilderOptions(const BuilderOptions& options) const;
    template <class Options> Options wordsOptions(const BuilderOptions& options) const;

    AppContext& our;
};

} // namespace tov
