#pragma once

// The search inputs as the search screen reads them from the selection.
#include <QString>

#include <optional>

namespace tov {

// What `our.getSearchArgs()` gives: each field as its getter returns it (a text, possibly
// empty, or nothing).
struct SearchArgs {
    std::optional<QString> company;
    std::optional<QString> country; // the country code
    std::optional<QString> state;   // the state abbreviation
    std::optional<QString> city;

    // A company is chosen (any text counts).
    bool hasCompany() const { return company.has_value(); }
    // Country, state and city are all non-empty texts.
    bool hasLocation() const { return filled(country) && filled(state) && filled(city); }
    bool canSearch() const { return hasCompany() && hasLocation(); }

private:
    static bool filled(const std::optional<QString>& text) { return text && !text->isEmpty(); }
};

} // namespace tov
