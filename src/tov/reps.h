#pragma once

// The rep search `tov.reps`: the listing roles and the reps of the chosen company in the
// chosen country and state.
#include "held.h"
#include "utils/urldata/urldata.h"

#include <QJsonObject>
#include <QString>

#include <array>

namespace tov {

struct AppContext;

// A listing role: its name on a rep record, its section id and its section header.
struct ListingRole {
    QString official;
    QString short_;
    QString display;
};

class Reps {
public:
    explicit Reps(AppContext& our);

    // The five listing roles in the order of the results' sections.
    const std::array<ListingRole, 5> roles{{
        {"Featured City Advertiser", "city", "Featured Town/Citywide Reps"},
        {"Featured State Advertiser", "state", "Featured Statewide Reps"},
        {"Featured Regional Advertiser", "region", "Featured Regional Reps"},
        {"Featured Company Advertiser", "nation", "Featured Nationwide Reps"},
        {"Basic Listing", "basic", "Local Reps"},
    }};

    // The reps of the last answer, keyed by user name: unset before the first search, empty
    // from the start of a search until its first answer.
    Held<QJsonObject> list;

    // Starts a search for the selection's company, country and state; answers fill `list`.
    void search();
    // The processor of the current search: keeps its answers in `list` and "reps_list" and
    // sets `noreps` on an empty one; answers of a search that a newer one replaced are dropped.
    UrlDataProcessor processor();

private:
    AppContext& our;
    // Counts the searches, so that an answer knows whether its search is still the last.
    quint64 _searches = 0;
};

} // namespace tov
