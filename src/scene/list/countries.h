#pragma once

#include "picker.h"

namespace scene {

// The country picker "scene.list.countries": the directory's countries in one list
// "LST_COUNTRY" under "Please Choose Your Country"; a choice stores the country and goes on to
// the state picker.
class Countries : public LocationPicker {
public:
    explicit Countries(tov::AppContext& our);

protected:
    std::vector<platform::ListRow> choices() const override;
    void choose(const platform::ListRow& row) override;
};

} // namespace scene
