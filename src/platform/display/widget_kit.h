#pragma once

// The themable widget kit.
//
// Kinds: windows (Window), plain, shape and square buttons (Button), one-line labels (Label),
// word-wrapped texts (Text), progress bars (ProgressBar), framed images (FramedImage), lists
// with headers and sub-lists (ListWidget) and modal confirmation dialogs (Dialog).
//
// Names: every widget is held under a unique name. Making a widget under a name in use makes
// nothing (nullptr), leaves the old widget as it is and reports the clash on the console.
// find() gives the widget or nullptr; destroy() frees the name (a window destroys its children
// first). A widget whose display group has been removed (a purged scene view) no longer exists.
//
// Parents: a display group (the widget goes on top of it; sizes and places are taken against
// the whole content area), the name of a window (the widget goes into the window and, unless
// made with layout = false, into its layout; sizes and places are taken against the window's
// inner area), or nothing (the top layer of the display, above the scenes and the main
// groups). Dialogs always lie in the dialog layer, above everything but native alerts.
//
// Sizes and places: points, "NN%" of the parent's inner width or height, "auto", or the words
// "left", "center", "right", "top", "bottom". A widget's scale draws it enlarged; a percentage
// width stays that share of the parent's width.
//
// Look: all from the loaded theme (sheets in its folder); widgets that name no colour take the
// kit's theme colour (white leaves the sheets' own colours).

#include "button.h"
#include "dialog.h"
#include "label.h"
#include "list.h"
#include "progress.h"
#include "theme.h"
#include "window.h"

#include <QHash>
#include <QPointer>

namespace platform {

// The screen orientations a device may turn the widgets to.
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class WidgetKit {
public:
    // A kit on a display, with the default theme and no sheets until loadTheme().
    explicit WidgetKit(Display& display);
    // Destroys the widgets it made: none outlives the theme it draws with.
    ~WidgetKit();
    WidgetKit(const WidgetKit&) = delete;
    WidgetKit& operator=(const WidgetKit&) = delete;

    // The display the widgets are on.
    Display& display() const { return _shared.display; }

    // Loads a theme and its sheets from a folder (relative paths are in the display's
    // resources); false, with the problems on the console, when a sheet is missing.
    bool loadTheme(const Theme& theme, const QString& folder);
    // The current theme.
    const Theme& theme() const { return _shared.theme; }
    // The current theme's pictures.
    const ThemeSheets& sheets() const { return _shared.sheets; }
    // The colour of every widget that names none (white at first).
    void setThemeColor(const QColor& color);
    // The theme colour.
    const QColor& themeColor() const { return _shared.themeColor; }
    // 0: nothing on the console; 1: errors only; 2 and more: also what is made and destroyed.
    void setLogLevel(int level) { _logLevel = level; }
    // The log level.
    int logLevel() const { return _logLevel; }
    // The orientations the widgets follow. The desktop display keeps its one (portrait)
    // whatever the kit is told.
    void setOrientations(QList<Orientation> orientations) {
        _orientations = std::move(orientations);
    }
    // The orientations the kit was told to follow (portrait alone at first).
    const QList<Orientation>& orientations() const { return _orientations; }

    // Each of these makes a widget of its kind; nullptr when the name is in use or missing.
    Window* newWindow(const WindowOptions& options);
    Button* newButton(const ButtonOptions& options);
    Button* newShapeButton(const ButtonOptions& options);
    Button* newSquareButton(const ButtonOptions& options);
    Label* newLabel(const LabelOptions& options);
    Text* newText(const TextOptions& options);
    ProgressBar* newProgressBar(const ProgressOptions& options);
    // A framed image; nothing (and an error line) when the file is missing or not a picture.
    FramedImage* newImage(const ImageOptions& options);
    ListWidget* newList(const ListOptions& options);
    Dialog* newDialog(const DialogOptions& options);

    // The widget held under a name, nullptr when there is none.
    Widget* find(const QString& name) const;
    // The widget under a name if it is of kind T.
    template <class T> T* get(const QString& name) const { return dynamic_cast<T*>(find(name)); }
    // Destroys a widget (a window's children first); false when there is none.
    bool destroy(const QString& name);
    // Moves a widget to the top of its parent's drawing order; false when there is none.
    bool bringToFront(const QString& name);
    // The names of the widgets that exist.
    QStringList names() const;

    // Writes an error line to the console (log level 1 and up).
    void error(const QString& message) const;
    // Writes an information line to the console (log level 2 and up).
    void info(const QString& message) const;

private:
    bool claim(const QString& name) const;
    template <class W> W* attach(W* widget, const Parent& parent);
    Button* newButtonOf(Widget::Kind kind, const ButtonOptions& options);
    WidgetHandler closingAfter(WidgetHandler handler);
    void destroyWidget(Widget* widget);
    QGraphicsItem* outermost(Widget* widget) const;

    WidgetShared _shared;
    int _logLevel = 1;
    QList<Orientation> _orientations{Orientation::Portrait};
    QHash<QString, QPointer<Widget>> _widgets;
};

} // namespace platform
