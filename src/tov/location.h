#pragma once

// Automatic location `tov.location`: reads the device's position through a hidden map view,
// hands the first fix to the directory's location request and gives up when no location
// answer has come after about ten seconds; also the captions of the search screen's buttons.
#include "platform/position.h"
#include "platform/timer.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace tov {

struct AppContext;

class Location {
public:
    // The position timer: every 100 ms, at most 100 ticks.
    static constexpr int positionDelayMs = 100;
    static constexpr int positionTicks = 100;
    // The wait for the location answer: every 250 ms without end, failed after tick 40.
    static constexpr int waitDelayMs = 250;
    static constexpr int waitTicks = 40;

    // Reads through `our.position` once asked; making it starts nothing.
    explicit Location(AppContext& our);
    ~Location();
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    // Starts reading the position (unless automatic location has failed) and, while no
    // location answer is held, a wait that marks the failure when none comes.
    void load_location();
    // The location answer held when called; without one, starts load_location() and gives
    // nothing.
    std::optional<QJsonObject> loadOrRefresh();
    // The caption of a button for a kind ("Company", "State", "town", ...): the chosen value,
    // or "Choose a " followed by the kind.
    QString choose_caption(const QString& kind);

    // The number of waits still running.
    std::size_t runningWaits() const { return _waits.size(); }

private:
    void startMapView();
    void positionTick(int count);
    void forgetMapView();
    void startWait();
    bool hasLocationInfo() const;

    AppContext& our;
    // The source of a map view when the platform gave none: it never has a position.
    platform::PositionSource _noPosition;
    // The waits for the location answer; each one removes itself when it ends.
    std::list<std::unique_ptr<platform::Timer>> _waits;
};

} // namespace tov
