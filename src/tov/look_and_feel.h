#pragma once

#include <QString>

#include <optional>

namespace tov {

struct AppContext;

// The colour schemes: each names the theme colour and the colours of list header rows.
class LookAndFeel {
public:
    explicit LookAndFeel(AppContext& our)
        : our(our) {}

    // Applies one of "white", "pink", "teal", "green", "purple"; any other name changes nothing.
    void chooseColorScheme(const std::optional<QString>& name);
    // Tells the widget kit to follow all four screen orientations.
    void setOrientations();

private:
    AppContext& our;
};

} // namespace tov
