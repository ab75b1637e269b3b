#pragma once

#include "picker.h"

namespace scene {

// The state picker "scene.list.states": the states or provinces of the chosen country in one
// list "LST_STATE" under "Please Choose Your State"; a choice stores the state and goes on to
// the city picker.
class States : public LocationPicker {
public:
    explicit States(tov::AppContext& our);

protected:
    std::vector<platform::ListRow> choices() const override;
    void choose(const platform::ListRow& row) override;
};

} // namespace scene
