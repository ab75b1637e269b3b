#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace platform {

// The user's position as a map view reports it.
struct UserLocation {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> accuracy; // horizontal accuracy in metres, when the source gives one
};

// The device position: one positioning device (or none) and the last position it reported.
// Updates run while at least one user has started them; positions arrive from the event loop.
class PositionSource : public QObject {
    Q_OBJECT
public:
    // The source a "position/source" setting names: "system" (the platform's default
    // device; none is no error, it just never gives a position), "nmea:FILE" (a recorded
    // NMEA file replayed at its own pace; a relative FILE is looked up in baseFolder) or
    // "fixed:LAT,LONG" (a position in decimal degrees, given each time updates start).
    // Gives nothing, and the reason in *error, for a setting it cannot use.
    static std::unique_ptr<PositionSource>
    fromSetting(const QString& setting, const QString& baseFolder, QString* error = nullptr);

    // A source on the given device, which it takes over; without one, only deliver() brings
    // positions.
    explicit PositionSource(QGeoPositionInfoSource* device = nullptr, QObject* parent = nullptr);
    ~PositionSource() override;

    // True when there is a positioning device behind the source.
    bool hasDevice() const { return _device != nullptr; }
    // The last position reported, or nothing while none is known.
    std::optional<UserLocation> lastLocation() const { return _last; }
    // Takes a position as the device reports it; one without valid coordinates is passed over.
    void deliver(const QGeoPositionInfo& info);

    // Starts the device's updates for one more user.
    void startUpdates();
    // Ends the updates of one user; the device stops when no user is left.
    void stopUpdates();
    // True while some user has the updates started.
    bool isUpdating() const { return _users > 0; }

signals:
    // A new position has been reported.
    void locationChanged();

private:
    QGeoPositionInfoSource* _device;
    int _users = 0;
    std::optional<UserLocation> _last;
};

// A hidden map view, made only to ask it for the user's position. Its rectangle, map type,
// visibility and centre are kept as data and drawn nowhere. It keeps the source's updates
// running from the moment it is made until it is removed or destroyed.
class MapView {
public:
    // Makes the view at frame (content points) on the given source.
    MapView(PositionSource& source, const QRectF& frame);
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // The place and size it was made at.
    QRectF frame() const { return _frame; }
    // The map type: "standard" until set (e.g. "satellite", "hybrid").
    QString mapType() const { return _mapType; }
    void setMapType(const QString& type) { _mapType = type; }
    // Whether the view would be shown; true until set.
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    // The point the map is centred on; invalid until set.
    QGeoCoordinate center() const { return _center; }
    void setCenter(double latitude, double longitude) { _center = {latitude, longitude}; }

    // The user's position once the device knows it; nothing before, and after remove().
    std::optional<UserLocation> getUserLocation() const;
    // Takes the view away and stops its share of the position updates.
    void remove();
    // True once remove() was called.
    bool isRemoved() const { return _removed; }

private:
    QPointer<PositionSource> _source;
    QRectF _frame;
    QString _mapType = "standard";
    bool _visible = true;
    QGeoCoordinate _center;
    bool _removed = false;
};

} // namespace platform
