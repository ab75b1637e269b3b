/*
 * Supplies the state step of LocationPicker from the names of the loaded states. The rows carry no
 * payload, because the name shown is also the value stored.
 */
#include "states.h"

#include "tov/app_context.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

States::States(tov::AppContext& our)
    : LocationPicker(our, {.list = "LST_STATE",
                           .title = "Please Choose Your State",
                           .next = tov::scenes::listCities,
                           .noData = "State data not found."}) {}

std::vector<platform::ListRow> States::choices() const {
    // The state map comes first: reading it loads the names with it.
    const bool haveStates = !our.tov->states().isEmpty();
    const tov::Held<QStringList>& names = our.tov->stateNames();
    std::vector<platform::ListRow> rows;
    // Either the map or the names being empty gives no rows, which the base class answers with its
    // alert; it also keeps the dereference below from touching missing names.
    if (!haveStates || names.isEmpty()) return rows;
    for (const QString& name : *names)
        rows.push_back(choiceRow(name, true));
    return rows;
}

void States::choose(const platform::ListRow& row) {
    our.tov->state(row.caption);
}

} // namespace scene
