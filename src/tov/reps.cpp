// The rep search: an escaped search path, the reset before the request, and the processor.
#include "reps.h"

#include "app_context.h"
#include "errors.h"
#include "tov.h"
#include "utils/utils.h"

#include "platform/text.h"

namespace tov {

Reps::Reps(AppContext& our)
    : our(our) {}

void Reps::search() {
    Tov& tov = *our.tov;
    const QString country = tov.country();
    const std::optional<QString> company = tov.company();
    const std::optional<QString> state = tov.stateAbbrev();
    TOV_REQUIRE(company && state, "Need a company and a state abbreviation to search");

    list = QJsonObject();
    tov.noreps = false;
    ++_searches;
    our.urldata->get("search/company/<company:" + platform::urlEscape(*company) +
                         ">/country/<country:" + platform::urlEscape(country) +
                         ">/state/<state:" + platform::urlEscape(*state) + ">",
                     {.processor = processor()});
}

UrlDataProcessor Reps::processor() {
    return [this, search = _searches](UrlDataEvent event) {
        if (search != _searches) {
            our.utils->bugx("dropped the reps of a search that a newer one replaced");
            return event;
        }
        const std::optional<QJsonObject> reps =
            event.data ? directoryMap(*event.data) : std::nullopt;
        if (!reps) return event;
        list = *reps;
        // The answer's own text (and its stored file) is the list's when the answer was the map
        // itself.
        const bool asReceived = event.data->isObject() && event.text;
        our.urldata->cache(*reps, "reps_list",
                           asReceived ? std::optional(CacheText{*event.text, event.storedAs})
                                      : std::nullopt);
        if (reps->isEmpty()) our.tov->noreps = true;
        return event;
    };
}

} // namespace tov
