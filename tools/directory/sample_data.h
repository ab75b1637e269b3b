#pragma once

// Deterministic sample data served by tovrana-directory. Every answer depends only on its
// arguments, so tests can compare two runs.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace sample {

// Company name -> {"name", "id"}.
QJsonObject companies();

// Country code (lower case) -> country name.
QJsonObject countries();

// State abbreviation (upper case) -> state name; {} for an unknown country.
QJsonObject states(const QString& country);

// City name -> {"name", "lat", "long"}; {} for an unknown country or state.
QJsonObject cities(const QString& country, const QString& state);

// {"country", "state", "city", "zip"} of the known city nearest to the point.
QJsonObject locationInfo(double lat, double lon);

// Up to `count` reps of `company` in the state, keyed by a name unique to each rep. The first
// ten are fixed in kind: every listing role in the state's first listed city; city and local
// listings in other cities and in that city's name in other letter case; one rep without a
// phone, one without a web site ("url") and one without a picture. The rest are drawn.
// {} for an unknown company, an unknown state or a state that has no reps.
QJsonObject searchReps(const QString& company, const QString& country, const QString& state,
                       int count);

// A small JPEG with the initials of the rep that owns `uid` (digits only).
QByteArray pictureJpeg(const QString& uid);

} // namespace sample
