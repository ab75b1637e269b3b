/*
 * Turns a setting text into a positioning device and wraps it in a PositionSource, which counts
 * its users and runs the device while that count is above zero. Each fix from the device goes
 * through deliver(), which keeps the last valid one and signals the change. A MapView is one such
 * user from its construction until remove() or its destructor, and it reads the stored position
 * instead of asking the device.
 */
#include "position.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTimer>

namespace platform {

namespace {

// Qt turns an NMEA fix's dilution of precision into an accuracy in metres with this range
// error; 5 m is a common figure for a consumer receiver.
constexpr double nmeaRangeErrorMetres = 5.0;

// A device that stands still at one point: each start (or request) reports it once, from
// the event loop, as a device with an instant fix would.
class FixedSource final : public QGeoPositionInfoSource {
public:
    FixedSource(const QGeoCoordinate& coordinate, QObject* parent)
        : QGeoPositionInfoSource(parent)
        , _coordinate(coordinate) {}

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return position(); }
    PositioningMethods supportedPositioningMethods() const override {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }

    // The report waits for the event loop, so a caller can still connect after starting. The check
    // of _active drops it when stopUpdates() comes first.
    void startUpdates() override {
        _active = true;
        QTimer::singleShot(0, this, [this] {
            if (_active) emit positionUpdated(position());
        });
    }
    void stopUpdates() override { _active = false; }
    // A single request is answered even while updates are stopped, so _active is not checked here.
    void requestUpdate(int = 0) override {
        QTimer::singleShot(0, this, [this] { emit positionUpdated(position()); });
    }

private:
    QGeoPositionInfo position() const {
        QGeoPositionInfo info(_coordinate, QDateTime::currentDateTimeUtc());
        // An accuracy of 0 is still a given accuracy: deliver() passes on 0 metres, not an empty
        // value.
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 0);
        return info;
    }

    QGeoCoordinate _coordinate;
    bool _active = false;
};

// "48.5, 11.25" gives two parts that are trimmed and read as numbers. "48.5" fails on the part
// count, "48.5,x" on the conversion, and "91,0" on isValid(), since a latitude ends at 90.
std::optional<QGeoCoordinate> parseFixed(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2) return std::nullopt;
    bool latOk = false;
    bool longOk = false;
    const QGeoCoordinate c(parts[0].trimmed().toDouble(&latOk),
                           parts[1].trimmed().toDouble(&longOk));
    if (!latOk || !longOk || !c.isValid()) return std::nullopt;
    return c;
}

// Lets each refusal be one return statement; error may be null when the caller wants no reason.
std::unique_ptr<PositionSource> failure(QString* error, const QString& message) {
    if (error) *error = message;
    return nullptr;
}

} // namespace

std::unique_ptr<PositionSource>
PositionSource::fromSetting(const QString& setting, const QString& baseFolder, QString* error) {
    const QString what = "position/source \"" + setting + "\": ";
    if (setting == "system")
        return std::make_unique<PositionSource>(
            QGeoPositionInfoSource::createDefaultSource(nullptr));

    if (setting.startsWith("fixed:")) {
        const std::optional<QGeoCoordinate> c = parseFixed(setting.mid(6));
        if (!c)
            return failure(error, what + "expected fixed:LAT,LONG with a latitude from -90 to 90 "
                                         "and a longitude from -180 to 180");
        return std::make_unique<PositionSource>(new FixedSource(*c, nullptr));
    }

    if (setting.startsWith("nmea:")) {
        const QString name = setting.mid(5);
        if (name.isEmpty()) return failure(error, what + "expected nmea:FILE");
        const QString path = QDir(baseFolder).absoluteFilePath(name);
        auto* device = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        // The file is a child of the device, so deleting either the failed device or, later, the
        // PositionSource frees it too.
        auto* file = new QFile(path, device);
        if (!file->open(QIODevice::ReadOnly)) {
            // Copied before the delete, which destroys the file along with its error text.
            const QString reason = file->errorString();
            delete device;
            return failure(error, what + "cannot read " + path + ": " + reason);
        }
        device->setDevice(file);
        device->setUserEquivalentRangeError(nmeaRangeErrorMetres);
        return std::make_unique<PositionSource>(device);
    }

    return failure(error, what + "expected \"system\", \"nmea:FILE\" or \"fixed:LAT,LONG\"");
}

PositionSource::PositionSource(QGeoPositionInfoSource* device, QObject* parent)
    : QObject(parent)
    , _device(device) {
    if (!_device) return;
    // Being the parent makes this object the device's owner, so the defaulted destructor is
    // enough.
    _device->setParent(this);
    connect(_device, &QGeoPositionInfoSource::positionUpdated, this, &PositionSource::deliver);
}

PositionSource::~PositionSource() = default;

void PositionSource::deliver(const QGeoPositionInfo& info) {
    // An invalid fix leaves the last good position in place and signals nothing.
    if (!info.coordinate().isValid()) return;
    UserLocation location{info.coordinate().latitude(), info.coordinate().longitude(), {}};
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        location.accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    // Stored before the signal, so that a slot calling lastLocation() already sees the new
    // position.
    _last = location;
    emit locationChanged();
}

void PositionSource::startUpdates() {
    // Only the step from 0 to 1 starts the device; a second view just raises the count to 2. Users
    // are counted even without a device.
    if (_users++ == 0 && _device) _device->startUpdates();
}

void PositionSource::stopUpdates() {
    // The first test keeps a surplus stop from taking the count below zero, which would make the
    // next start miss the step from 0.
    if (_users > 0 && --_users == 0 && _device) _device->stopUpdates();
}

MapView::MapView(PositionSource& source, const QRectF& frame)
    : _source(&source)
    , _frame(frame) {
    source.startUpdates();
}

MapView::~MapView() {
    remove();
}

std::optional<UserLocation> MapView::getUserLocation() const {
    // _source is a QPointer and turns null when the source is destroyed before the view.
    if (_removed || !_source) return std::nullopt;
    return _source->lastLocation();
}

void MapView::remove() {
    // The destructor calls this again after an explicit remove(); without the check the view would
    // give up its share twice and could stop the device for other users.
    if (_removed) return;
    _removed = true;
    if (_source) _source->stopUpdates();
}

} // namespace platform
