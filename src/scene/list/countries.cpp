/*
 * Supplies the country step of LocationPicker, which calls choices on entry and choose on
 * selection. The map's value is what the user reads, while its key travels in the row's payload
 * and is what gets stored.
 */
#include "countries.h"

#include "tov/app_context.h"
#include "tov/scene_names.h"
#include "tov/tov.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"

namespace scene {

Countries::Countries(tov::AppContext& our)
    : LocationPicker(our, {.list = "LST_COUNTRY",
                           .title = "Please Choose Your Country",
                           .next = tov::scenes::listStates,
                           .noData = "Country data not found."}) {}

std::vector<platform::ListRow> Countries::choices() const {
    const tov::Held<QJsonObject>& countries = our.tov->countries();
    std::vector<platform::ListRow> rows;
    // Returns before the dereference below; the empty result makes the base class show its alert.
    if (countries.isEmpty()) return rows;
    // The map's own order: the rows are not sorted.
    for (auto it = countries->begin(); it != countries->end(); ++it)
        rows.push_back(choiceRow(it.value().toString(), true, it.key()));
    return rows;
}

void Countries::choose(const platform::ListRow& row) {
    our.tov->country(row.payload.toString());
}

} // namespace scene
