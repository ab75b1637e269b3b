/*
 * Applies a named colour scheme to the shared app context and passes the allowed screen
 * orientations to the widget kit. A scheme is looked up in a fixed table and its colours are
 * copied into the context, where other code can read them; no colour is kept in the class itself.
 */
#include "look_and_feel.h"

#include "app_context.h"
#include "utils/utils.h"

#include "platform/display/widget_kit.h"

namespace tov {

namespace {

struct Scheme {
    const char* name;
    QColor themeColor;
    QColor separator; // list header text
    QColor head;      // list header background
};

const Scheme schemes[] = {
    {"white", {255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
    {"pink", {255, 105, 180}, {255, 192, 203}, {255, 20, 147}},
    {"teal", {105, 255, 180}, {192, 255, 203}, {20, 255, 147}},
    {"green", {180, 255, 105}, {203, 255, 192}, {147, 255, 20}},
    {"purple", {180, 105, 255}, {203, 192, 255}, {147, 20, 255}},
};

} // namespace

void LookAndFeel::chooseColorScheme(const std::optional<QString>& name) {
    our.utils->bugx("color scheme " + name.value_or("nil") + " specified");
    for (const Scheme& scheme : schemes) {
        // An absent name differs from every scheme name, so nothing is dereferenced and the
        // current colours stay. The names in the table are distinct, so at most one row is
        // applied.
        if (name != QString::fromLatin1(scheme.name)) continue;
        our.tovThemeColor = scheme.themeColor;
        our.tovThemeColorSep = scheme.separator;
        our.tovThemeColorHead = scheme.head;
        our.tovColorScheme = *name;
    }
    our.utils->bugx("color scheme settings are: " + our.tovColorScheme);
}

void LookAndFeel::setOrientations() {
    using platform::Orientation;
    our.GUI->setOrientations({Orientation::Portrait, Orientation::PortraitUpsideDown,
                              Orientation::LandscapeLeft, Orientation::LandscapeRight});
}

} // namespace tov
