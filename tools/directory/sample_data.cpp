/*
 * Makes up the directory's companies, places, reps and pictures from fixed tables and seeded
 * draws, so equal requests get equal answers in every run. Text is hashed into a seed and an Rng
 * draws from it; the order of draws is part of the result, so an added or moved draw changes what
 * follows it. The city table is built once and serves the city lists, the nearest-city lookup and
 * the rep search. Searches and pictures agree on a rep's name because both derive it from the uid.
 */
#include "sample_data.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPainter>

#include <cmath>
#include <map>

namespace sample {
namespace {

// FNV-1a over UTF-8: stable across runs and platforms, unlike qHash.
quint64 stableHash(const QString& text) {
    quint64 h = 14695981039346656037ULL;
    for (const char c : text.toUtf8()) {
        // char may be signed; without the cast, bytes above 127, as in "É", would set the high
        // bits on some platforms and change the hash.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// splitmix64: a tiny generator whose sequence is fixed by its seed.
class Rng {
public:
    explicit Rng(quint64 seed)
        : state_(seed) {}
    // Each call moves the state by a fixed step and mixes a copy of it, so two generators with the
    // same seed give the same sequence. The arithmetic relies on unsigned wrap-around.
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be above 0, since it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
    // The shift keeps the top 53 bits and the divisor is 2 to the power 53, so the result is at
    // least 0 and below 1, and each value fits a double exactly.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

private:
    quint64 state_;
};

struct Region {
    const char* code;
    const char* name;
    double lat;
    double lon;
};

// Each centre is the point its cities are scattered around, so changing one moves them. Their
// random draws are seeded by the code, not by the row, so reordering rows leaves the cities as
// they are.
constexpr Region usStates[] = {
    {"AL", "Alabama", 32.8, -86.8},
    {"AK", "Alaska", 64.2, -149.5},
    {"AZ", "Arizona", 34.2, -111.7},
    {"AR", "Arkansas", 34.9, -92.4},
    {"CA", "California", 36.8, -119.4},
    {"CO", "Colorado", 39.0, -105.5},
    {"CT", "Connecticut", 41.6, -72.7},
    {"DE", "Delaware", 39.0, -75.5},
    {"DC", "District Of Columbia", 38.9, -77.0},
    {"FL", "Florida", 27.8, -81.7},
    {"GA", "Georgia", 32.7, -83.4},
    {"HI", "Hawaii", 20.8, -156.3},
    {"ID", "Idaho", 44.1, -114.7},
    {"IL", "Illinois", 40.0, -89.2},
    {"IN", "Indiana", 39.9, -86.3},
    {"IA", "Iowa", 42.0, -93.5},
    {"KS", "Kansas", 38.5, -98.4},
    {"KY", "Kentucky", 37.5, -85.3},
    {"LA", "Louisiana", 31.0, -92.0},
    {"ME", "Maine", 45.4, -69.2},
    {"MD", "Maryland", 39.0, -76.8},
    {"MA", "Massachusetts", 42.3, -71.8},
    {"MI", "Michigan", 44.3, -85.4},
    {"MN", "Minnesota", 46.3, -94.3},
    {"MS", "Mississippi", 32.7, -89.7},
    {"MO", "Missouri", 38.4, -92.5},
    {"MT", "Montana", 47.0, -109.6},
    {"NE", "Nebraska", 41.5, -99.8},
    {"NV", "Nevada", 39.3, -116.6},
    {"NH", "New Hampshire", 43.7, -71.6},
    {"NJ", "New Jersey", 40.1, -74.7},
    {"NM", "New Mexico", 34.4, -106.1},
    {"NY", "New York", 42.9, -75.5},
    {"NC", "North Carolina", 35.6, -79.4},
    {"ND", "North Dakota", 47.5, -100.5},
    {"OH", "Ohio", 40.3, -82.8},
    {"OK", "Oklahoma", 35.6, -97.5},
    {"OR", "Oregon", 43.9, -120.6},
    {"PA", "Pennsylvania", 40.9, -77.8},
    {"RI", "Rhode Island", 41.7, -71.5},
    {"SC", "South Carolina", 33.9, -80.9},
    {"SD", "South Dakota", 44.4, -100.2},
    {"TN", "Tennessee", 35.9, -86.4},
    {"TX", "Texas", 31.5, -99.3},
    {"UT", "Utah", 39.3, -111.7},
    {"VT", "Vermont", 44.1, -72.7},
    {"VA", "Virginia", 37.5, -78.9},
    {"WA", "Washington", 47.4, -120.5},
    {"WV", "West Virginia", 38.6, -80.6},
    {"WI", "Wisconsin", 44.6, -89.9},
    {"WY", "Wyoming", 43.0, -107.6},
};

constexpr Region caProvinces[] = {
    {"AB", "Alberta", 53.9, -116.6},
    {"BC", "British Columbia", 53.7, -127.6},
    {"MB", "Manitoba", 53.8, -98.8},
    {"NB", "New Brunswick", 46.6, -66.5},
    {"NL", "Newfoundland", 48.5, -56.0},
    {"NS", "Nova Scotia", 45.0, -63.0},
    {"NT", "Northwest Territories", 64.8, -124.8},
    {"NU", "Nunavut", 70.3, -83.1},
    {"ON", "Ontario", 50.0, -85.3},
    {"PE", "Prince Edward Island", 46.4, -63.2},
    {"QC", "Quebec", 52.9, -73.5},
    {"SK", "Saskatchewan", 52.9, -106.5},
    {"YT", "Yukon Territory", 64.3, -135.0},
};

// The name is the key in the answer of `cities`, so it has to be unique within a state. The zip is
// text to keep its leading zeros.
struct City {
    QString name;
    double lat;
    double lon;
    QString zip;
};

// Arizona is written out so tests can rely on exact names, including awkward ones.
const QList<City> arizona = {
    {QStringLiteral("Phoenix"), 33.4484, -112.0740, QStringLiteral("85027")},
    {QStringLiteral("Tempe"), 33.4255, -111.9400, QStringLiteral("85281")},
    {QStringLiteral("Mesa"), 33.4152, -111.8315, QStringLiteral("85201")},
    {QStringLiteral("Flagstaff"), 35.1983, -111.6513, QStringLiteral("86001")},
    {QStringLiteral("van Doren Wash"), 32.2540, -110.9742, QStringLiteral("85701")},
    {QStringLiteral("Élan Springs"), 34.4839, -110.0918, QStringLiteral("85901")},
    {QStringLiteral("29 Palms Junction"), 32.6927, -114.6277, QStringLiteral("85364")},
};

const char* const cityStems[] = {"Maplewood",    "Cedar Grove",  "Riverton",   "Fairview",
                                 "Oak Hollow",   "Brookside",    "Pine Ridge", "Stonebridge",
                                 "Willow Creek", "Granite Falls"};

QString usZip(Rng& rng) {
    // Draws 1000 to 99999 and pads to five digits, so 1000 becomes "01000".
    return QStringLiteral("%1").arg(rng.below(99000) + 1000, 5, 10, QLatin1Char('0'));
}

// Canadian postal codes look like "T2P 1J9".
QString caZip(Rng& rng) {
    const auto letter = [&] { return QChar(u'A' + rng.below(26)); };
    const auto digit = [&] { return QChar(u'0' + rng.below(10)); };
    QString code;
    // The loop also visits the literal's closing null character, which matches no branch and adds
    // nothing.
    for (const char part : "LDL DLD") {
        if (part == 'L')
            code += letter();
        else if (part == 'D')
            code += digit();
        else if (part == ' ')
            code += u' ';
    }
    return code;
}

struct StateCities {
    QString country;
    QString state;
    QList<City> cities;
};

// Every state gets five cities around its centre, named from a fixed list of stems.
const QList<StateCities>& allCities() {
    // Built on the first call and constant from then on, so pointers into the table, such as those
    // citiesOf returns, stay valid until the program ends.
    static const QList<StateCities> table = [] {
        QList<StateCities> out;
        const auto add = [&](const QString& cc, const Region& r) {
            StateCities sc{cc, QString::fromLatin1(r.code), {}};
            if (cc == u"us" && sc.state == u"AZ") {
                sc.cities = arizona;
            } else {
                // Seeding by country and state, as in "us/TX", keeps each state's cities
                // independent of the other states.
                Rng rng(stableHash(cc + u'/' + sc.state));
                const int first = rng.below(std::size(cityStems));
                for (int i = 0; i < 5; ++i) {
                    City c;
                    // Takes neighbouring stems and wraps round: from 8 the indexes are 8, 9, 0, 1,
                    // 2. Five out of ten never repeat, so names stay distinct within a state.
                    c.name = QString::fromLatin1(cityStems[(first + i) % std::size(cityStems)]);
                    // Shifts the centre by up to 0.6 degrees either way and rounds to four
                    // decimals. A draw of 0.75 on latitude 32.8 adds 0.3 and gives 33.1.
                    c.lat = std::round((r.lat + (rng.unit() - 0.5) * 1.2) * 1e4) / 1e4;
                    c.lon = std::round((r.lon + (rng.unit() - 0.5) * 1.2) * 1e4) / 1e4;
                    c.zip = cc == u"us" ? usZip(rng) : caZip(rng);
                    sc.cities.append(c);
                }
            }
            out.append(sc);
        };
        for (const Region& r : usStates)
            add(QStringLiteral("us"), r);
        for (const Region& r : caProvinces)
            add(QStringLiteral("ca"), r);
        return out;
    }();
    return table;
}

// Expects the country in lower case and the state in upper case. An unknown pair gives nullptr; a
// list that is found holds at least five cities, which fixedCity relies on.
const QList<City>* citiesOf(const QString& country, const QString& state) {
    for (const StateCities& sc : allCities())
        if (sc.country == country && sc.state == state) return &sc.cities;
    return nullptr;
}

const char* const companyNames[] = {
    "Alder Crest Wellness", "Beta Home & Co.",       "Bluefinch Candles",   "Cobalt Kitchenware",
    "Dawnmere Skin Care",   "Emberleaf Naturals",    "Fenwick Fragrance",   "Glenmora Jewelry",
    "Harbor Thread",        "Ivywood Essentials",    "Juniper Lane Books",  "Kestrel Cookware",
    "Larkspur Nutrition",   "Meadowbright",          "Nortide Tea Company", "Orchard Gate Gifts",
    "Pinecove Crafts",      "Quillstone Stationery", "Rosmarin Spices",     "Silverbirch Baskets",
    "Tamsworth Toys",
};

// The length of this list and the next is part of the draw, so adding a name changes the names of
// existing uids.
const char* const firstNames[] = {"Mara", "Jonah",   "Priya",  "Dell", "Ines",   "Tobias",
                                  "Wren", "Carmen",  "Luca",   "Noor", "Hollis", "Asha",
                                  "Bram", "Celeste", "Dario",  "Esme", "Felix",  "Greta",
                                  "Hugo", "Ilse",    "Jasper", "Kira", "Leona",  "Milo"};

const char* const lastNames[] = {
    "Ashvale",   "Brennick",    "Corwell",   "Daventry",  "Elsworth",    "Farrow",
    "Gilvane",   "Harrowgate",  "Islay",     "Jessop",    "Kindell",     "Lorrimer",
    "Marchetti", "Norwood",     "Oakhurst",  "Pellham",   "Quarrington", "Rowntree",
    "Selwyn",    "Thistlewood", "Underhill", "Vantreece", "Whitlock",    "Yardley"};

// pickRole and fixedReps refer to these by index, so the order matters.
const char* const roles[] = {"Featured City Advertiser", "Featured State Advertiser",
                             "Featured Regional Advertiser", "Featured Company Advertiser",
                             "Basic Listing"};

struct Person {
    QString first;
    QString last;
};

// The name belongs to the uid, so the picture server can draw initials from the uid alone.
Person personForUid(const QString& uid) {
    Rng rng(stableHash(QStringLiteral("person/") + uid));
    // Braces evaluate from left to right, so the first name is drawn before the last name on every
    // compiler.
    return {QString::fromLatin1(firstNames[rng.below(std::size(firstNames))]),
            QString::fromLatin1(lastNames[rng.below(std::size(lastNames))])};
}

// Drops everything but ASCII letters and digits so the result can be part of a host name: "Beta
// Home & Co." becomes "betahomeco".
QString slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out += c;
    return out;
}

// Featured roles are rarer than basic listings, as on a real directory.
const char* pickRole(Rng& rng) {
    // One roll from 0 to 99 gives the shares 20, 15, 10 and 5 for the featured roles and 50 for
    // basic listings.
    const int roll = rng.below(100);
    if (roll < 20) return roles[0];
    if (roll < 35) return roles[1];
    if (roll < 45) return roles[2];
    if (roll < 50) return roles[3];
    return roles[4];
}

enum class CityKind { First, Other, OtherCase };

// The first reps of every answer: each role in the state's first city; city and local
// listings also in other cities and in the first city's name in other letter case; and, among
// the reps shown whatever the searched city, one without a phone, one without a web site and
// one without a picture.
struct FixedRep {
    int role;
    CityKind city;
    const char* without = nullptr; // a field the rep lacks
};
// An entry's position is the rep's index in the answer before sorting. A search for fewer reps
// than there are entries here gets only the first of them. The `without` names must match keys of
// the rep object in searchReps.
constexpr FixedRep fixedReps[] = {
    {0, CityKind::First},        {1, CityKind::First, "phone"},
    {2, CityKind::First, "url"}, {3, CityKind::First, "picture"},
    {4, CityKind::First},        {0, CityKind::Other},
    {4, CityKind::OtherCase},    {1, CityKind::Other},
    {0, CityKind::OtherCase},    {4, CityKind::Other},
};

QString fixedCity(const QList<City>& cities, CityKind kind, int i) {
    const QString& first = cities.first().name;
    switch (kind) {
    case CityKind::First:
        return first;
    case CityKind::Other:
        // The index is at least 1, so the first city is not picked. With five cities, reps 5, 7
        // and 9 get indexes 2, 4 and 2. The list needs two cities or more, or the remainder would
        // divide by zero.
        return cities.at(1 + i % (cities.size() - 1)).name;
    case CityKind::OtherCase:
        // "Phoenix" becomes "PHOENIX"; a name that is all capitals already is lowered instead, so
        // the result still differs.
        return first.toUpper() != first ? first.toUpper() : first.toLower();
    }
    return first;
}

} // namespace

QJsonObject companies() {
    QJsonObject out;
    // Ids follow the position in the table: the first company is "101", the second "102". A name
    // inserted in the middle shifts the ids after it.
    int id = 101;
    for (const char* name : companyNames) {
        const QString n = QString::fromUtf8(name);
        out.insert(n, QJsonObject{{"name", n}, {"id", QString::number(id++)}});
    }
    return out;
}

QJsonObject countries() {
    // These keys are the country codes that `states` and the city table compare with.
    return QJsonObject{{"us", "United States"}, {"ca", "Canada"}};
}

QJsonObject states(const QString& country) {
    QJsonObject out;
    // A generic lambda, since the two tables are arrays of different length and so of different
    // type.
    const auto fill = [&](const auto& regions) {
        for (const Region& r : regions)
            out.insert(QString::fromLatin1(r.code), QString::fromLatin1(r.name));
    };
    // Any other country leaves the object empty.
    if (country == u"us") fill(usStates);
    if (country == u"ca") fill(caProvinces);
    return out;
}

QJsonObject cities(const QString& country, const QString& state) {
    QJsonObject out;
    if (const QList<City>* list = citiesOf(country, state))
        for (const City& c : *list)
            out.insert(c.name, QJsonObject{{"name", c.name}, {"lat", c.lat}, {"long", c.lon}});
    return out;
}

QJsonObject locationInfo(double lat, double lon) {
    const StateCities* bestState = nullptr;
    const City* best = nullptr;
    double bestDistance = 0;
    for (const StateCities& sc : allCities()) {
        for (const City& c : sc.cities) {
            // Flat-earth distance with longitude scaled by latitude: enough to pick a neighbour.
            const double dy = c.lat - lat;
            // Degrees of longitude shrink towards the poles: at latitude 60 the cosine is 0.5, so
            // two degrees east count as much as one degree north.
            const double dx = (c.lon - lon) * std::cos(lat * M_PI / 180.0);
            // The squared distance orders cities just as the distance does, so no root is taken.
            const double d = dx * dx + dy * dy;
            // The first city is taken unseen, as bestDistance means nothing until then. On a tie
            // the city earlier in the table stays.
            if (!best || d < bestDistance) {
                bestState = &sc;
                best = &c;
                bestDistance = d;
            }
        }
    }
    // The table is never empty, so both pointers are set by now.
    return QJsonObject{{"country", bestState->country},
                       {"state", bestState->state},
                       {"city", best->name},
                       {"zip", best->zip}};
}

QJsonObject searchReps(const QString& company, const QString& country, const QString& state,
                       int count) {
    // The name has to match exactly, letter case included.
    if (!companies().contains(company)) return {};
    const QList<City>* cityList = citiesOf(country, state);
    // Nunavut has cities but nobody sells there: the deliberate empty answer.
    if (!cityList || (country == u"ca" && state == u"NU")) return {};

    // The count is not part of the seed, and reps are drawn one after another, so a longer answer
    // holds the same reps as a shorter one plus more.
    Rng rng(stableHash(company + u'|' + country + u'|' + state));
    const quint64 base = 100000 + rng.next() % 400000;
    const QString companySlug = slug(company);
    // Gives 201 to 980, one area code for the whole answer.
    const int areaCode = 201 + rng.below(780);

    // Built in key order first: appending to a QJsonObject in order stays cheap for 10000 reps.
    std::map<QString, QJsonObject> reps;
    for (int i = 0; i < count; ++i) {
        // Each rep draws from its own block of 13 numbers, so uids rise and cannot repeat: rep 2
        // lies between base + 26 and base + 38, rep 3 starts at base + 39.
        const QString uid = QString::number(base + quint64(i) * 13 + rng.below(13));
        const Person p = personForUid(uid);
        const FixedRep* fixed = i < int(std::size(fixedReps)) ? &fixedReps[i] : nullptr;
        // A fixed rep makes no draw for its role or city, so changing the number of fixed entries
        // changes the random reps too.
        const QString role = QString::fromLatin1(fixed ? roles[fixed->role] : pickRole(rng));
        const QString city = fixed ? fixedCity(*cityList, fixed->city, i)
                                   : cityList->at(rng.below(cityList->size())).name;
        const QString lowerFirst = p.first.toLower();
        const QString lowerLast = p.last.toLower();
        // The uid at the end keeps the keys of two reps with the same name apart; without it
        // emplace would drop the second.
        const QString key = lowerFirst + u'-' + lowerLast + u'-' + uid;
        // The phone number's last part is drawn from 100 to 199 and padded to four digits, from
        // "0100" to "0199".
        QJsonObject rep{
            {"full_name", p.first + u' ' + p.last},
            {"role", role},
            {"city", city},
            {"uid", uid},
            {"picture", QStringLiteral("files/pictures/picture-%1.jpg").arg(uid)},
            {"parent_company", company},
            {"email",
             QStringLiteral("%1.%2@%3.example.com").arg(lowerFirst, lowerLast, companySlug)},
            {"phone", QStringLiteral("(%1) 555-%2")
                          .arg(areaCode)
                          .arg(100 + rng.below(100), 4, 10, QLatin1Char('0'))},
            {"url", QStringLiteral("http://%1-%2.example.com/").arg(lowerFirst, lowerLast)},
        };
        // Removes the key altogether, so a client sees a missing field and not an empty one.
        if (fixed && fixed->without) rep.remove(QLatin1String(fixed->without));
        reps.emplace(key, rep);
    }
    QJsonObject out;
    for (const auto& [key, rep] : reps)
        out.insert(key, rep);
    return out;
}

QByteArray pictureJpeg(const QString& uid) {
    const Person p = personForUid(uid);
    // The hue, 0 to 359, is hashed with a different prefix from the name, so the two do not depend
    // on each other and the same uid keeps its colour.
    const int hue = static_cast<int>(stableHash(QStringLiteral("colour/") + uid) % 360);

    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 150, 190));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Draws the initials, so "Mara Ashvale" shows as "MA". Both names have to be non-empty.
        painter.drawText(image.rect(), Qt::AlignCenter, QString(p.first[0]) + p.last[0]);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // save writes through the buffer into `bytes`, which needs the buffer open for writing first.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace sample
