// Automatic location: the hidden map view with its position timer, and the waits for the
// location answer.
#include "location.h"

#include "app_context.h"
#include "errors.h"
#include "tov.h"
#include "utils/utils.h"

#include <QScopeGuard>

namespace tov {

Location::Location(AppContext& our)
    : our(our) {}

Location::~Location() = default;

void Location::load_location() {
    if (!our.tov->autoLocationFailed()) {
        if (our.domapview) startMapView();
        // A number is never empty, so the test position always counts as given.
        else if (our.fakelocation)
            our.tov->loadLocationInfo(our.fake_lat, our.fake_long);
        else
            our.tov->loadLocationInfo(); // no position: marks automatic location failed
    }
    if (!hasLocationInfo()) startWait();
}

std::optional<QJsonObject> Location::loadOrRefresh() {
    const std::optional<QJsonObject> info = our.tov->autoLocationInfo();
    if (!hasLocationInfo()) load_location();
    return info;
}

QString Location::choose_caption(const QString& kind) {
    std::optional<QString> value;
    if (kind == "Company" || kind == "company")
        value = our.tov->company();
    else if (kind == "Country" || kind == "country")
        value = our.tov->countryName();
    else if (kind == "State" || kind == "state")
        value = our.tov->state();
    else if (kind == "City" || kind == "city" || kind == "Town" || kind == "town")
        value = our.tov->city();
    return our.utils->notEmpty(value) ? *value : "Choose a " + kind;
}

void Location::startMapView() {
    // Only the newest view reads: an older one still reading is taken away with its timer.
    forgetMapView();
    platform::PositionSource& source = our.position ? *our.position : _noPosition;
    our.map = std::make_unique<platform::MapView>(source, QRectF(1, 1, 1, 1));
    our.map->setMapType("satellite");
    our.map->setVisible(false);
    // Centring moves only the map; the position read is still the device's.
    if (our.fakelocation) our.map->setCenter(our.fake_lat, our.fake_long);
    our.mapTimer = std::make_unique<platform::Timer>(our.clock, positionDelayMs, positionTicks,
                                                     [this](int count) { positionTick(count); });
}

void Location::positionTick(int count) {
    if (!our.map) return;
    our.loc = our.map->getUserLocation();
    if (our.loc) {
        our.lat = our.loc->latitude;
        our.long_ = our.loc->longitude;
        if (our.loc->accuracy)
            our.utils->bugx("location accuracy: " + QString::number(*our.loc->accuracy) + " m");
        our.tov->loadLocationInfo(our.lat, our.long_);
        forgetMapView();
    } else if (count == positionTicks) {
        // The last tick without a fix: the view is not left behind.
        forgetMapView();
    }
}

void Location::forgetMapView() {
    if (our.map) our.map->remove();
    our.map.reset();
    // The timer may be the one whose tick is running; the platform timer allows that.
    our.mapTimer.reset();
}

void Location::startWait() {
    _waits.emplace_back();
    const auto wait = std::prev(_waits.end());
    *wait = std::make_unique<platform::Timer>(our.clock, waitDelayMs, 0, [this, wait](int count) {
        bool ended = true; // a tick that fails ends its wait rather than fail every 250 ms
        // Frees the timer whose tick this is, so nothing may touch it afterwards.
        const auto endWait = qScopeGuard([&] {
            if (ended) _waits.erase(wait);
        });
        if (hasLocationInfo()) return;
        if (count > waitTicks)
            our.tov->autoLocationFailed(true);
        else
            ended = false;
    });
}

bool Location::hasLocationInfo() const {
    const std::optional<QJsonObject>& info = our.tov->autoLocationInfo();
    return info && our.utils->notEmpty(QJsonValue(*info));
}

} // namespace tov
