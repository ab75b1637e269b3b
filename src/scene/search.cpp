#include "search.h"

#include "tov/app_context.h"

namespace scene {

Search::Search(tov::AppContext& our)
    : Screen(our) {
    our.getSearchArgs = [&our] {
        tov::Tov& tov = *our.tov;
        return tov::SearchArgs{.company = tov.company(),
                               .country = tov.country(),
                               .state = tov.stateAbbrev(),
                               .city = tov.city()};
    };
}

} // namespace scene
