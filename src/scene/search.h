#pragma once

#include "screen.h"

#include <QStringList>

namespace scene {

// The search screen "scene.search" (the Search tab): the search laid out as a sentence of
// widgets ("Find a Rep From", the company, "Near", the city, state and country, SEARCH), the
// wait for automatic location, and the rep search in advance while the screen is shown.
class Search : public Screen {
public:
    // Puts `our.getSearchArgs` on the app context.
    explicit Search(tov::AppContext& our);
};

} // namespace scene
