// Drives the real tovrana-directory over HTTP: API shapes, signatures, the request log, faults
// and the site pages.

#include "directory_process.h"
#include "reported_failures.h"
#include "test_authority.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QtEndian>

namespace {

// One directory process is started for the whole run, and the tests send it requests through one
// network manager, then compare the replies with what the directory logged. Signed requests go
// through signedQuery, api and startGet, and wait turns the reply into a plain Reply value. The
// process keeps state between requests (rep count, faults, extras, log), so init puts it back
// before each test row. Fault tests fetch the real answer first, reset, arm the fault, and then
// measure the faulty answer against the real one. Tests of the command line start a second process
// of their own.
const QString identifier = QStringLiteral("test-device-7");
const QStringList allRoles = {"Featured City Advertiser", "Featured State Advertiser",
                              "Featured Regional Advertiser", "Featured Company Advertiser",
                              "Basic Listing"};

// Percent-encodes everything but letters, digits and "-._~", so "Beta Home & Co." becomes
// "Beta%20Home%20%26%20Co." and can stand in a path segment or a query value without its "&"
// splitting the query.
QString escaped(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The hash runs over the raw UTF-8 text of the three parts joined without a separator, not over
// their escaped forms. It comes out as 32 lower-case hex digits.
QString xidFor(const QString& user, const QString& key, const QString& id) {
    return QString::fromLatin1(
        QCryptographicHash::hash((user + key + id).toUtf8(), QCryptographicHash::Md5).toHex());
}

// The three-argument arg() fills the markers in one pass. Chained calls could take an escape
// inside an inserted value, such as %2F, for the marker %2. The xid is made from the unescaped id
// while the query carries the escaped one, so the server has to decode before it hashes.
QString signedQuery(const QString& user, const QString& key, const QString& id = identifier) {
    return QStringLiteral("api_user=%1&identifier=%2&xid=%3")
        .arg(escaped(user), escaped(id), xidFor(user, key, id));
}

// Escapes just the company; country and state are inserted as they stand, so pass them codes that
// need no escaping. The path has no leading slash because api() appends it to the API base.
QString searchPath(const QString& company, const QString& country, const QString& state) {
    return QStringLiteral("search/company/%1/country/%2/state/%3")
        .arg(escaped(company), country, state);
}

// What is kept of an answer once its QNetworkReply is gone. The defaults describe a request that
// got nothing, so a test should look at finished, status or error before it reads meaning into an
// empty body.
struct Reply {
    // False when wait() ran out of time and aborted the request itself; error then tells of that
    // abort, not of anything the server did.
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0: no HTTP answer arrived
    QByteArray contentType;
    QByteArray location; // the Location header of a redirect
    QByteArray body;
    int reads = 0; // how many pieces the body came in

    // A body that does not parse, or whose top level is not an object, gives the same empty object
    // as "{}". Where that difference matters, compare body or parse it into a QJsonDocument.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

} // namespace

// Qt Test runs the private slots as tests and takes the rows of each from the slot of the same
// name ending in _data. Helpers must stay out of that section, or they would be run as tests too.
class TestDirectory : public QObject {
    Q_OBJECT

public:
    // Tells faults() which check to apply to the body of a faulty answer; a new kind of fault
    // either fits one of these or needs a new case in the switch there.
    enum class Body { Error, Exact, TruncatedReal, Real, Trickled, Redirect, Nothing };
    Q_ENUM(Body)

private slots:
    void initTestCase();
    void init();

    void apiMaps_data();
    void apiMaps();
    void locationInfo_data();
    void locationInfo();
    void search_data();
    void search();
    void repCount_data();
    void repCount();
    void signature_data();
    void signature();
    void commandLine_data();
    void commandLine();
    void hostOption_data();
    void hostOption();
    void tlsOptionsWithoutACertificateAndItsKey_data();
    void tlsOptionsWithoutACertificateAndItsKey();
    void stderrLogHasNoQuery();
    void requestLog();
    void faults_data();
    void faults();
    void badFaultsAreRefused_data();
    void badFaultsAreRefused();
    void faultScope();
    void cutBreaksOffApiAndSiteAnswers_data();
    void cutBreaksOffApiAndSiteAnswers();
    void answersShortOfTheirDeclaredLength_data();
    void answersShortOfTheirDeclaredLength();
    void hugeAnswersPadTheRealOne_data();
    void hugeAnswersPadTheRealOne();
    void extrasJoinTheAnswersOfTheirPaths();
    void sitePages_data();
    void sitePages();

private:
    QUrl api(const QString& path, const QString& query) const;
    // The path must begin with a slash, unlike the paths given to api().
    QUrl site(const QString& path) const { return QUrl(dir_.siteRoot() + path); }
    QNetworkReply* startGet(const QUrl& url, int transferTimeoutMs = 0);
    Reply wait(QNetworkReply* reply);
    Reply get(const QUrl& url, int transferTimeoutMs = 0) {
        return wait(startGet(url, transferTimeoutMs));
    }
    Reply signedGet(const QString& path) {
        return get(api(path, signedQuery(dir_.user(), dir_.key())));
    }

    // Shared by the tests and started once in initTestCase, so whatever a test changes in it stays
    // until the next init() or an explicit reset().
    DirectoryProcess dir_;
    QNetworkAccessManager network_;
};

// An empty query leaves the URL without a "?", which is how an entirely unsigned request is made.
// The query must already be escaped; requestLog() relies on it reaching the server unchanged.
QUrl TestDirectory::api(const QString& path, const QString& query) const {
    QUrl url(dir_.apiBase() + path);
    if (!query.isEmpty()) url.setQuery(query);
    return url;
}

// Returns without waiting, so a test can look at the directory while the request is under way. The
// reply must then go to wait(), which also disposes of it. A timeout of 0 sets none.
QNetworkReply* TestDirectory::startGet(const QUrl& url, int transferTimeoutMs) {
    QNetworkRequest request(url);
    if (transferTimeoutMs > 0) request.setTransferTimeout(transferTimeoutMs);
    // A redirect is an answer of its own here: the tests read it rather than follow it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return network_.get(request);
}

// Runs the event loop until the reply finishes or ten seconds pass, then copies out what the tests
// need. It takes the reply over: the pointer must not be used after the call.
Reply TestDirectory::wait(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Counts from this point on. Pieces that arrived before wait() was called are not in the
    // number, so reads is a lower bound when a test has let the event loop run in between.
    QSignalSpy reads(reply, &QNetworkReply::readyRead);
    // A reply that has already finished will not signal again, and waiting for it would waste the
    // full ten seconds.
    if (!reply->isFinished()) finished.wait(10000);
    Reply out;
    // Taken before the abort below, because aborting also brings the reply to its finished state
    // and would hide the time-out.
    out.finished = reply->isFinished();
    if (!out.finished) reply->abort();
    out.error = reply->error();
    // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into the 0
    // that Reply uses for "no answer".
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    out.location = reply->rawHeader("Location");
    // An aborted or failed reply may no longer be open for reading; its body then stays empty.
    if (reply->isOpen()) out.body = reply->readAll();
    out.reads = int(reads.size());
    // Deletion is left to the event loop, since the reply may still be involved in delivering its
    // own signals.
    reply->deleteLater();
    return out;
}

// Runs once, before the first _data function, which lets those functions build URLs from dir_.
// When a check here fails, Qt Test skips the tests.
void TestDirectory::initTestCase() {
    // Requests to the loopback address must reach the directory directly and not through a proxy
    // set for the application.
    network_.setProxy(QNetworkProxy::NoProxy);
    QVERIFY(dir_.start());
    QVERIFY(dir_.port() != 0);
    // The process was started without options, so this pins the key the directory uses by default;
    // several tests sign with demoKey on that ground.
    QCOMPARE(dir_.key(), DirectoryProcess::demoKey);
    QCOMPARE(DirectoryProcess::demoKey.size(), 40);
}

// Runs before each row, not just before each test. The count is set again because repCount()
// leaves a different one behind, and search() and extrasJoinTheAnswersOfTheirPaths() expect twelve
// reps.
void TestDirectory::init() {
    testing::failOnReportedFailures();
    QVERIFY(dir_.reset());
    QVERIFY(dir_.setRepCount(12));
}

// Equal bounds demand an exact count, as in 51 and 51 for the states with DC; unequal ones leave
// room for the data to grow. An empty key leaves out the look-up of a single entry.
void TestDirectory::apiMaps_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("minCount");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");      // the string value at key, or its "name"
    QTest::addColumn<QStringList>("fields"); // empty: values are plain strings

    const QStringList company = {"name", "id"};
    const QStringList city = {"name", "lat", "long"};
    QTest::newRow("companies") << "companies" << 15 << 30 << "Beta Home & Co."
                               << "Beta Home & Co." << company;
    QTest::newRow("company with a blank") << "companies" << 15 << 30 << "Alder Crest Wellness"
                                          << "Alder Crest Wellness" << company;
    // An empty field list marks a map from code to plain name, such as "us" to "United States", in
    // contrast to the maps whose values are records.
    QTest::newRow("countries") << "location/country/list" << 2 << 2 << "us"
                               << "United States" << QStringList{};
    QTest::newRow("us states") << "location/country/us/state/list" << 51 << 51 << "DC"
                               << "District Of Columbia" << QStringList{};
    QTest::newRow("ca quebec") << "location/country/ca/state/list" << 13 << 13 << "QC"
                               << "Quebec" << QStringList{};
    QTest::newRow("ca yukon") << "location/country/ca/state/list" << 13 << 13 << "YT"
                              << "Yukon Territory" << QStringList{};
    QTest::newRow("ca newfoundland") << "location/country/ca/state/list" << 13 << 13 << "NL"
                                     << "Newfoundland" << QStringList{};
    // An unknown country is answered with an empty object and status 200, not with an error; the
    // bounds 0 and 0 say so.
    QTest::newRow("unknown country") << "location/country/zz/state/list" << 0 << 0 << ""
                                     << "" << QStringList{};
    QTest::newRow("az phoenix") << "location/country/us/state/AZ/city/list" << 7 << 50 << "Phoenix"
                                << "Phoenix" << city;
    // This row and the two after it use names that begin with a small letter, an accented capital
    // and a digit. They must come through as keys unchanged, which for "Élan Springs" also means
    // correct UTF-8.
    QTest::newRow("az lower-case start")
        << "location/country/us/state/AZ/city/list" << 7 << 50 << "van Doren Wash"
        << "van Doren Wash" << city;
    QTest::newRow("az accented capital")
        << "location/country/us/state/AZ/city/list" << 7 << 50 << "Élan Springs"
        << "Élan Springs" << city;
    QTest::newRow("az digit start")
        << "location/country/us/state/AZ/city/list" << 7 << 50 << "29 Palms Junction"
        << "29 Palms Junction" << city;
    // No city is named for this state, so just the shape of the records and the minimum of three
    // are checked.
    QTest::newRow("generated state") << "location/country/us/state/WY/city/list" << 3 << 50 << ""
                                     << "" << city;
    QTest::newRow("generated province") << "location/country/ca/state/QC/city/list" << 3 << 50 << ""
                                        << "" << city;
    QTest::newRow("unknown state") << "location/country/us/state/ZZ/city/list" << 0 << 0 << ""
                                   << "" << city;
}

// Checks the form of the whole map first, then the one entry the row names. An empty map passes
// the loop without a check, so the count above it is what catches missing data.
void TestDirectory::apiMaps() {
    QFETCH(QString, path);
    QFETCH(int, minCount);
    QFETCH(int, maxCount);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, fields);

    const Reply reply = signedGet(path);
    QCOMPARE(reply.status, 200);
    // Compared exactly, so a charset added to the header would fail here; sitePages() accepts one
    // by comparing the start.
    QCOMPARE(reply.contentType, QByteArray("application/json"));
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    QVERIFY(doc.isObject());
    const QJsonObject map = doc.object();
    // Comes before the count so that a refused request fails with the server's own message and not
    // with a bare number mismatch.
    QVERIFY2(!map.contains("error"), reply.body.constData());
    QVERIFY(map.size() >= minCount && map.size() <= maxCount);

    for (auto it = map.begin(); it != map.end(); ++it) {
        if (fields.isEmpty()) {
            QVERIFY(it.value().isString() && !it.value().toString().isEmpty());
            continue;
        }
        // A value that is not an object becomes an empty one here and then fails at the first
        // field.
        const QJsonObject record = it.value().toObject();
        for (const QString& field : fields)
            QVERIFY2(record.contains(field), qPrintable(it.key() + " lacks " + field));
        // The key of a record repeats its name; client code may use either.
        QCOMPARE(record["name"].toString(), it.key());
        if (fields.contains("lat")) {
            // The coordinates must be JSON numbers; a quoted "33.7" is a string and fails.
            QVERIFY(record["lat"].isDouble() && record["long"].isDouble());
            QVERIFY(qAbs(record["lat"].toDouble()) <= 90 && qAbs(record["long"].toDouble()) <= 180);
        }
    }
    if (!key.isEmpty()) {
        QVERIFY2(map.contains(key), qPrintable(key));
        const QJsonValue v = map[key];
        // Plain values are compared directly and records by their name, so one column serves both
        // kinds of map.
        QCOMPARE(v.isString() ? v.toString() : v["name"].toString(), value);
    }
}

// The coordinates are text because they go into the path exactly as written, minus sign and
// decimals included.
void TestDirectory::locationInfo_data() {
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QJsonObject>("expected"); // "zip" absent: any non-empty text

    QTest::newRow("north phoenix")
        << "33.736168"
        << "-112.096305"
        << QJsonObject{{"country", "us"}, {"state", "AZ"}, {"city", "Phoenix"}, {"zip", "85027"}};
    QTest::newRow("flagstaff") << "35.2"
                               << "-111.65"
                               << QJsonObject{
                                      {"country", "us"}, {"state", "AZ"}, {"city", "Flagstaff"}};
    QTest::newRow("nunavut") << "70.3"
                             << "-83.1" << QJsonObject{{"country", "ca"}, {"state", "NU"}};
}

void TestDirectory::locationInfo() {
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QJsonObject, expected);

    const QJsonObject info = signedGet("location/info/get/lat/" + lat + "/long/" + lon).json();
    const QStringList keys = info.keys();
    // QJsonObject gives its keys sorted, so this fixed list checks that these four fields are
    // there and that no other is.
    QCOMPARE(keys, QStringList({"city", "country", "state", "zip"}));
    for (const char* field : {"city", "zip"})
        QVERIFY(info[field].isString() && !info[field].toString().isEmpty());
    // Fields missing from the expected object were checked above for being non-empty text. For
    // Nunavut that leaves city and zip free, while country "ca" and state "NU" must match.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(info[it.key()], it.value());
}

// The last three rows get an empty object with status 200: an unknown company, an unknown state
// and a state without reps look alike to the client.
void TestDirectory::search_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("empty");

    QTest::newRow("escaped company") << "Beta Home & Co."
                                     << "us"
                                     << "AZ" << false;
    QTest::newRow("generated state") << "Alder Crest Wellness"
                                     << "us"
                                     << "WY" << false;
    QTest::newRow("province") << "Kestrel Cookware"
                              << "ca"
                              << "QC" << false;
    QTest::newRow("unknown company") << "Nobody Sells Here"
                                     << "us"
                                     << "AZ" << true;
    QTest::newRow("state without reps") << "Beta Home & Co."
                                        << "ca"
                                        << "NU" << true;
    QTest::newRow("unknown state") << "Beta Home & Co."
                                   << "us"
                                   << "ZZ" << true;
}

// Checks each rep by itself while collecting sets and counts, then checks those for the mix of
// data the directory promises: every role, some missing fields, and cities spelled in different
// ways.
void TestDirectory::search() {
    QFETCH(QString, company);
    QFETCH(QString, country);
    QFETCH(QString, state);
    QFETCH(bool, empty);

    const Reply reply = signedGet(searchPath(company, country, state));
    QCOMPARE(reply.status, 200);
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    QVERIFY(doc.isObject());
    const QJsonObject reps = doc.object();
    if (empty) {
        // An exact comparison with {} also rules out an error object, which would have one member.
        QCOMPARE(reps, QJsonObject{});
        return;
    }
    // The count that init() set; it has to be large enough for the spread of roles, cities and
    // missing fields checked below.
    QCOMPARE(reps.size(), 12);
    QCOMPARE(signedGet(searchPath(company, country, state)).body, reply.body); // deterministic

    const QJsonObject cities =
        signedGet(QStringLiteral("location/country/%1/state/%2/city/list").arg(country, state))
            .json();
    // Lower-cased names let a rep's city be matched without regard to letter case, while the
    // cities object keeps the official spelling for the stricter checks further down.
    QStringList lowerCities;
    for (const QString& name : cities.keys())
        lowerCities << name.toLower();
    static const QRegularExpression phone(QStringLiteral("^\\(\\d{3}\\) \\d{3}-\\d{4}$"));
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QSet<QString> roles;
    QSet<QString> citiesSeen;
    QSet<QString> uids;
    // A field that no rep lacks gets no entry here, so the comparison below fails for a field that
    // is always present as well as for one missing too often.
    QMap<QString, int> lacking; // field -> reps without it
    QMap<QString, QSet<QString>> citiesByRole;
    for (const QJsonValue& value : reps) {
        const QJsonObject rep = value.toObject();
        const QString uid = rep["uid"].toString();
        QVERIFY2(digits.match(uid).hasMatch(), qPrintable(uid));
        QVERIFY(!rep["full_name"].toString().isEmpty());
        const QString role = rep["role"].toString();
        QVERIFY2(allRoles.contains(role), qPrintable(role));
        const QString city = rep["city"].toString();
        // A real city of the state, or one in other letter case.
        QVERIFY2(lowerCities.contains(city.toLower()), qPrintable(city));
        citiesByRole[role].insert(city);
        for (const char* field : {"picture", "phone", "url"})
            if (!rep.contains(QLatin1String(field))) ++lacking[QString::fromLatin1(field)];
        // The file name is derived from the uid: a rep with uid 183770 has
        // "files/pictures/picture-183770.jpg". The path is relative to the site, without a leading
        // slash.
        if (rep.contains("picture"))
            QCOMPARE(rep["picture"].toString(), "files/pictures/picture-" + uid + ".jpg");
        QCOMPARE(rep["parent_company"].toString(), company);
        QVERIFY(rep["email"].toString().contains('@'));
        if (rep.contains("phone"))
            QVERIFY2(phone.match(rep["phone"].toString()).hasMatch(),
                     qPrintable(rep["phone"].toString()));
        if (rep.contains("url")) QVERIFY(rep["url"].toString().startsWith("http://"));
        roles.insert(role);
        citiesSeen.insert(city);
        uids.insert(uid);
    }
    QCOMPARE(roles.size(), allRoles.size());
    QVERIFY(citiesSeen.size() >= 3);
    // A set drops duplicates, so equal sizes mean that no two reps share a uid.
    QCOMPARE(uids.size(), reps.size());
    // Exactly one rep lacks each of picture, phone and web site.
    QCOMPARE(lacking, (QMap<QString, int>{{"picture", 1}, {"phone", 1}, {"url", 1}}));
    // A real city has reps of every role; the city and local listings also have reps in
    // another real city and in that city's name in other letter case.
    QSet<QString> everyRole = citiesByRole[allRoles.first()];
    // Intersects the cities of the roles, which leaves the spellings that occur under all five of
    // them.
    for (const QString& role : allRoles)
        everyRole &= citiesByRole[role];
    // contains() is case-sensitive, so a spelling like "PHOENIX" is dropped where the state lists
    // "Phoenix". What remains are official names.
    everyRole.removeIf([&](const QString& city) { return !cities.contains(city); });
    QCOMPARE(everyRole.size(), 1);
    // Dereferencing begin() is valid because the check above ends the test unless the set has
    // exactly one element.
    const QString shared = *everyRole.begin();
    // The first and last roles are "Featured City Advertiser" and "Basic Listing", the two whose
    // reps must also appear outside the shared city.
    for (const QString& role : {allRoles.first(), allRoles.last()}) {
        const QSet<QString>& seen = citiesByRole[role];
        QVERIFY2(std::any_of(seen.begin(), seen.end(),
                             [&](const QString& c) { return c != shared && cities.contains(c); }),
                 qPrintable(role));
        QVERIFY2(std::any_of(seen.begin(), seen.end(),
                             [&](const QString& c) {
                                 // The same name once letter case is ignored, but a different
                                 // string: this is the rep that a case-sensitive city filter would
                                 // miss.
                                 return c != shared && c.toLower() == shared.toLower();
                             }),
                 qPrintable(role));
    }

    // The picture named by a rep is served by the site.
    QString picture;
    // The last rep with a picture wins. There is one, since eleven of the twelve were found above
    // to have the field.
    for (const QJsonValue& rep : reps)
        if (rep.toObject().contains("picture")) picture = rep["picture"].toString();
    const Reply image = get(site("/" + picture));
    QCOMPARE(image.status, 200);
    QVERIFY(!QImage::fromData(image.body).isNull());
}

// Covers the empty answer, a single rep, and a size at which repeated uids or a size limit would
// show.
void TestDirectory::repCount_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("benchmark size") << 10000;
}

// Overrides the count from init() for this row; the next init() puts twelve back.
void TestDirectory::repCount() {
    QFETCH(int, count);
    QVERIFY(dir_.setRepCount(count));
    const QJsonObject reps = signedGet(searchPath("Beta Home & Co.", "us", "AZ")).json();
    QCOMPARE(reps.size(), count);
    QSet<QString> uids;
    for (const QJsonValue& rep : reps)
        uids.insert(rep["uid"].toString());
    QCOMPARE(uids.size(), count);
}

// The error and signedOk columns are separate because a request can be signed correctly and still
// fail, as the unknown path shows.
void TestDirectory::signature_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("upperHex");
    QTest::addColumn<QStringList>("omit");
    QTest::addColumn<QString>("error"); // empty: the real answer
    QTest::addColumn<bool>("signedOk");

    const QString demo = DirectoryProcess::demoKey;
    const QString wrongKey = QStringLiteral("wrongkey000000000000000000000000000000k");
    const QStringList all = {"api_user", "identifier", "xid"};
    QTest::newRow("signed") << "companies"
                            << "primary" << demo << identifier << false << QStringList{} << ""
                            << true;
    // Hex digits mean the same in either letter case, so the server must accept both.
    QTest::newRow("upper-case xid")
        << "companies"
        << "primary" << demo << identifier << true << QStringList{} << "" << true;
    // Unescaped, the "#" would end the query and the "&" would start a new item. The hash is over
    // the plain text, so this row passes only if the server decodes the identifier first.
    QTest::newRow("identifier needing escapes")
        << "companies"
        << "primary" << demo << "phone #7 & co" << false << QStringList{} << "" << true;
    QTest::newRow("unsigned") << "companies"
                              << "primary" << demo << identifier << false << all
                              << "missing signature" << false;
    // Leaving out one item is reported as a missing signature, not an invalid one; the next row
    // shows the same for the identifier.
    QTest::newRow("no xid") << "companies"
                            << "primary" << demo << identifier << false << QStringList{"xid"}
                            << "missing signature" << false;
    QTest::newRow("no identifier") << "companies"
                                   << "primary" << demo << identifier << false
                                   << QStringList{"identifier"} << "missing signature" << false;
    // Here all three items are present and well formed, and the hash alone is wrong, which gives
    // the other message.
    QTest::newRow("wrong key") << "companies"
                               << "primary" << wrongKey << identifier << false << QStringList{}
                               << "invalid signature" << false;
    QTest::newRow("wrong user") << "companies"
                                << "intruder" << demo << identifier << false << QStringList{}
                                << "invalid signature" << false;
    QTest::newRow("unsigned search")
        << searchPath("Beta Home & Co.", "us", "AZ") << "primary" << demo << identifier << false
        << all << "missing signature" << false;
    QTest::newRow("unknown path") << "nothing/here"
                                  << "primary" << demo << identifier << false << QStringList{}
                                  << "unknown path" << true;
}

// Builds the query item by item and not with signedQuery(), so that single items can be left out
// and the letter case of the xid changed.
void TestDirectory::signature() {
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(bool, upperHex);
    QFETCH(QStringList, omit);
    QFETCH(QString, error);
    QFETCH(bool, signedOk);

    const QString xid = upperHex ? xidFor(user, key, id).toUpper() : xidFor(user, key, id);
    const QList<std::pair<QString, QString>> items = {
        {"api_user", user}, {"identifier", id}, {"xid", xid}};
    QStringList query;
    for (const auto& [name, value] : items)
        if (!omit.contains(name)) query << name + '=' + escaped(value);

    const Reply reply = get(api(path, query.join('&')));
    // The API reports refusals in the body with status 200, so a client cannot rely on the HTTP
    // status to notice them.
    QCOMPARE(reply.status, 200);
    const QJsonObject answer = reply.json();
    if (error.isEmpty())
        QVERIFY2(!answer.contains("error") && !answer.isEmpty(), reply.body.constData());
    else
        QCOMPARE(answer, QJsonObject({{"error", error}}));
    // The log keeps the order of arrival, so its last entry is the request just made. Refused
    // requests are logged too.
    QCOMPARE(dir_.requests().last()["signed"].toBool(), signedOk);
}

// The second and third rows show that the options replace the default user and key and do not add
// a second valid pair.
void TestDirectory::commandLine_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("own user and key") << "tester"
                                      << "k3y" << true;
    QTest::newRow("demo key") << "tester" << DirectoryProcess::demoKey << false;
    QTest::newRow("default user") << "primary"
                                  << "k3y" << false;
}

void TestDirectory::commandLine() {
    QFETCH(QString, user);
    QFETCH(QString, key);
    QFETCH(bool, accepted);

    DirectoryProcess other;
    // Gives one option as two arguments and the other with "=", so both ways of writing them are
    // covered.
    QVERIFY(other.start({"--user", "tester", "--key=k3y", "--reps", "3"}));
    QCOMPARE(other.key(), QString("k3y"));
    QVERIFY(other.port() != dir_.port());

    const QJsonObject answer =
        get(QUrl(other.apiBase() + searchPath("Beta Home & Co.", "us", "AZ") + '?' +
                 signedQuery(user, key)))
            .json();
    // The answer has three members when accepted, as --reps asked, and is exactly the error object
    // otherwise.
    if (accepted)
        QCOMPARE(answer.size(), 3);
    else
        QCOMPARE(answer, QJsonObject({{"error", "invalid signature"}}));
}

void TestDirectory::hostOption_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a second loopback host") << "127.0.0.2" << true;
    QTest::newRow("not loopback") << "10.0.0.1" << false;
    QTest::newRow("IPv6 loopback") << "::1" << false;
    QTest::newRow("a name") << "localhost" << false;
}

// A second directory under another host name of this machine: what it is asked, only it logs.
void TestDirectory::hostOption() {
    QFETCH(QString, host);
    QFETCH(bool, accepted);
    if (!accepted) {
        // A bare QProcess is used because this server is expected to end by itself. Port 0 asks
        // the system for a free port, so a clash of ports cannot be the cause of the exit.
        QProcess process;
        process.start(QStringLiteral(TOVRANA_DIRECTORY_BIN), {"--port", "0", "--host", host});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        // Nothing on standard output means that the line announcing the port was not printed
        // before the refusal.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        return;
    }
    DirectoryProcess other;
    QVERIFY(other.start({"--host", host}));
    QCOMPARE(other.host(), host);
    QCOMPARE(other.siteRoot(), QString("http://%1:%2").arg(host).arg(other.port()));
    QCOMPARE(get(QUrl(other.siteRoot() + "/users/42")).status, 200);
    QCOMPARE(other.requests().size(), 1);
    // The shared directory was reset by init() and is not asked anything in this row, so any entry
    // would be a request that went to the wrong server.
    QCOMPARE(dir_.requests().size(), 0);
}

// The first two rows leave out one of the options; the last two give both but with a file of the
// wrong content, so the server has to read the files and not just count options.
void TestDirectory::tlsOptionsWithoutACertificateAndItsKey_data() {
    QTest::addColumn<QString>("certificate"); // the file given: "server", "key" or "" (none)
    QTest::addColumn<QString>("key");
    QTest::newRow("no key") << "server"
                            << "";
    QTest::newRow("no certificate") << ""
                                    << "key";
    QTest::newRow("the key as the certificate") << "key"
                                                << "key";
    QTest::newRow("the certificate as the key") << "server"
                                                << "server";
}

// HTTPS needs a PEM certificate and its key (the tests of the app serve them); anything else
// ends the server with one line.
void TestDirectory::tlsOptionsWithoutACertificateAndItsKey() {
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    // Must live until the server has ended: the certificate and key lie in its temporary folder,
    // which goes when it does.
    TestAuthority authority;
    const auto server = authority.issue();
    QVERIFY2(server, qPrintable(authority.error()));
    // Maps the word in the row to a path. The callers below pass non-empty words only, since an
    // empty one means the option is left out.
    const auto file = [&](const QString& which) {
        return which == u"server" ? server->certificateFile : server->keyFile;
    };
    QStringList args{"--port", "0"};
    if (!certificate.isEmpty()) args << "--tls-cert" << file(certificate);
    if (!key.isEmpty()) args << "--tls-key" << file(key);

    QProcess process;
    process.start(QStringLiteral(TOVRANA_DIRECTORY_BIN), args);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    // The last line: Qt may say where it keeps its runtime files first.
    const QByteArray line = process.readAllStandardError().trimmed().split('\n').last();
    QVERIFY2(line.startsWith("tovrana-directory: --tls-cert"), line.constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

// Starts the server directly to see its raw output. A signature in a query grants access to the
// API, so neither its values nor its parameter names may reach the log on standard error.
void TestDirectory::stderrLogHasNoQuery() {
    QProcess server;
    server.start(QStringLiteral(TOVRANA_DIRECTORY_BIN), {"--port", "0"});
    QVERIFY(server.waitForStarted());
    // Waits for a complete line, since the first bytes may arrive without its end. The line also
    // tells that the server is ready for requests.
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    const QByteArray line = server.readLine();
    static const QRegularExpression portLine(
        QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n$"));
    const QRegularExpressionMatch m = portLine.match(QString::fromLatin1(line));
    QVERIFY2(m.hasMatch(), line.constData());

    const QString query = signedQuery("primary", DirectoryProcess::demoKey);
    const QString root = "http://127.0.0.1:" + m.captured(1);
    QCOMPARE(get(QUrl(root + "/tov/api/companies?" + query)).status, 200);
    QCOMPARE(get(QUrl(root + "/users/42?" + query)).status, 200);
    // The server runs until it is stopped. Waiting for its end before reading makes sure that the
    // output it wrote has been collected.
    server.kill();
    QVERIFY(server.waitForFinished());

    const QByteArray log = server.readAllStandardError();
    // The line break directly after the path is the point of this check: it leaves no room for a
    // "?" and a query.
    QVERIFY2(log.contains("GET /tov/api/companies\n"), log.constData());
    QVERIFY2(log.contains("GET /users/42\n"), log.constData());
    QVERIFY(!log.contains(xidFor("primary", DirectoryProcess::demoKey, identifier).toLatin1()));
    QVERIFY(!log.contains("api_user"));
    // The port line was already taken by readLine(), so anything found here would be extra output.
    QCOMPARE(server.readAllStandardOutput(), QByteArray());
}

// Makes an API request with a signature, a site request, and an API request without a query, and
// expects three entries in that order.
void TestDirectory::requestLog() {
    const QString path = searchPath("Beta Home & Co.", "us", "AZ");
    // Pins the escaped form, because the log is compared with it below and faults are matched
    // against paths written this way.
    QCOMPARE(path, QString("search/company/Beta%20Home%20%26%20Co./country/us/state/AZ"));
    const QString query = signedQuery(dir_.user(), dir_.key());
    get(api(path, query));
    get(site("/users/42"));
    get(api("companies", ""));

    const QJsonArray log = dir_.requests();
    QCOMPARE(log.size(), 3);
    // The path is logged still escaped and with its API prefix, and the query stands apart from it
    // without the "?".
    QCOMPARE(log[0].toObject(),
             QJsonObject({{"path", "/tov/api/" + path}, {"query", query}, {"signed", true}}));
    QCOMPARE(log[1].toObject(),
             QJsonObject({{"path", "/users/42"}, {"query", ""}, {"signed", false}}));
    QCOMPARE(log[2].toObject(),
             QJsonObject({{"path", "/tov/api/companies"}, {"query", ""}, {"signed", false}}));

    QVERIFY(dir_.reset());
    QCOMPARE(dir_.requests(), QJsonArray());
}

// A row gives the fault and what must arrive. ms is the waiting time for "delay" and the pace for
// "trickle"; the other kinds pass 0.
void TestDirectory::faults_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("status"); // 0: no answer at all
    QTest::addColumn<Body>("body");
    QTest::addColumn<QString>("text"); // a redirect: its location, "{request}" the request's own

    QTest::newRow("error") << "error" << 0 << 200 << Body::Error << "simulated failure";
    QTest::newRow("500") << "500" << 0 << 500 << Body::Error << "";
    QTest::newRow("notjson") << "notjson" << 0 << 200 << Body::Exact << "this is not json";
    QTest::newRow("null") << "null" << 0 << 200 << Body::Exact << "null";
    QTest::newRow("true") << "true" << 0 << 200 << Body::Exact << "true";
    QTest::newRow("truncated") << "truncated" << 0 << 200 << Body::TruncatedReal << "";
    QTest::newRow("delay") << "delay" << 3000 << 200 << Body::Real << "";
    QTest::newRow("trickle") << "trickle" << 1 << 200 << Body::Trickled << "";
    // "{request}" stands for the path and query of the request, so the location ends in
    // "/tov/api/location/country/us/state/list?" and the signed query.
    QTest::newRow("redirect to another host")
        << "redirect" << 0 << 302 << Body::Redirect << "http://127.0.0.2:9{request}";
    QTest::newRow("redirect, 307 to a fixed path")
        << "redirect" << 0 << 307 << Body::Redirect << "/elsewhere?x=1";
    QTest::newRow("drop") << "drop" << 0 << 0 << Body::Nothing << "";
}

// Gets the real answer, arms the fault, and watches the request from both ends: the directory's
// log shows that it arrived, the reply shows what came back.
void TestDirectory::faults() {
    QFETCH(QString, kind);
    QFETCH(int, ms);
    QFETCH(int, status);
    QFETCH(Body, body);
    QFETCH(QString, text);

    const QString path = QStringLiteral("location/country/us/state/list");
    const Reply real = signedGet(path);
    QCOMPARE(real.status, 200);
    // Clears the log entry of the request above; the wait below counts on the faulty request being
    // the first and only one.
    QVERIFY(dir_.reset());
    if (body == Body::Redirect)
        QVERIFY(dir_.redirect("location/country", text, status));
    else
        QVERIFY(dir_.fault("location/country", kind, ms));

    // Drop gets a short transfer timeout: the client must give up on its own.
    const QString query = signedQuery(dir_.user(), dir_.key());
    QNetworkReply* pending = startGet(api(path, query), kind == "drop" ? 1000 : 0);
    // Runs the event loop until the directory has seen the request. This separates a request that
    // was received and left unanswered from one that was never sent.
    QTRY_COMPARE_WITH_TIMEOUT(dir_.requests().size(), 1, 10000);
    QCOMPARE(dir_.requests().first()["path"].toString(), "/tov/api/" + path);
    if (kind == "delay" || kind == "trickle")
        QVERIFY(!pending->isFinished()); // received but not yet answered in full
    const Reply reply = wait(pending);

    QVERIFY(reply.finished);
    // For "drop" this compares 0 with 0: no status line may arrive.
    QCOMPARE(reply.status, status);
    switch (body) {
    case Body::Error: {
        const QJsonObject answer = reply.json();
        QVERIFY2(answer["error"].isString(), reply.body.constData());
        // The row for 500 leaves its text empty, so there any string will do as the error.
        if (!text.isEmpty()) QCOMPARE(answer["error"].toString(), text);
        break;
    }
    case Body::Exact:
        QCOMPARE(QString::fromUtf8(reply.body), text);
        break;
    case Body::TruncatedReal:
        QVERIFY(!reply.body.isEmpty() && reply.body.size() < real.body.size());
        // What came must be the beginning of the real answer. With the check that it does not
        // parse, this pins a cut in the middle of the JSON.
        QVERIFY(real.body.startsWith(reply.body));
        QVERIFY(QJsonDocument::fromJson(reply.body).isNull());
        break;
    case Body::Real:
        QCOMPARE(reply.body, real.body);
        break;
    case Body::Trickled:
        QCOMPARE(reply.body, real.body);
        // A piece a byte or a few, far more pieces than an answer sent at once comes in.
        QVERIFY2(reply.reads >= 10, qPrintable(QString::number(reply.reads)));
        break;
    case Body::Redirect:
        // Expands the marker in the test the way the directory should have done. A location
        // without the marker, such as "/elsewhere?x=1", is compared as it is.
        QCOMPARE(QString::fromUtf8(reply.location),
                 QString(text).replace("{request}", "/tov/api/" + path + '?' + query));
        break;
    case Body::Nothing:
        // The transfer timeout of one second ends the request well inside the ten seconds of
        // wait(), so finished is true while error is set.
        QVERIFY(reply.error != QNetworkReply::NoError);
        QVERIFY(reply.body.isEmpty());
        break;
    }

    // Reset lifts the fault.
    QVERIFY(dir_.reset());
    const Reply after = signedGet(path);
    QCOMPARE(after.status, 200);
    QCOMPARE(after.body, real.body);
}

// Statuses 200 and 400 lie on either side of the redirect range. The location "%2Fx" is "/x" once
// decoded, so the status is all that is wrong in those rows.
void TestDirectory::badFaultsAreRefused_data() {
    QTest::addColumn<QString>("query");
    QTest::newRow("unknown kind") << "kind=slow";
    QTest::newRow("negative delay") << "kind=delay&ms=-1";
    QTest::newRow("redirect without a location") << "kind=redirect";
    QTest::newRow("redirect with status 200") << "kind=redirect&location=%2Fx&status=200";
    QTest::newRow("redirect with status 400") << "kind=redirect&location=%2Fx&status=400";
    QTest::newRow("trickle without ms") << "kind=trickle";
    QTest::newRow("huge without bytes") << "kind=huge";
}

// Writes the control request by hand, because the queries are ones that should be refused for a
// bad or missing value.
void TestDirectory::badFaultsAreRefused() {
    QFETCH(QString, query);
    const Reply reply = get(QUrl(dir_.siteRoot() + "/_directory/fault?path=companies&" + query));
    QCOMPARE(reply.status, 400);
    QVERIFY(reply.json()["error"].isString());
    // Nothing of it stands: the answer is the real one.
    QVERIFY(!signedGet("companies").json().contains("error"));
}

// Arms three faults at once with different prefixes and then checks which paths they touch.
void TestDirectory::faultScope() {
    const QString search = searchPath("Beta Home & Co.", "us", "AZ");
    const QString otherSearch = searchPath("Alder Crest Wellness", "us", "AZ");
    // The last two arguments are the delay, 0, and the number of requests the fault lasts for, 1.
    QVERIFY(dir_.fault("companies", "error", 0, 1));
    QVERIFY(dir_.fault("location/country/us", "500"));
    // The prefix is written escaped, as in the request path, and may end in the middle of a
    // segment: "Beta%20Home" covers "Beta%20Home%20%26%20Co.".
    QVERIFY(dir_.fault("search/company/Beta%20Home", "notjson"));

    // Gives the error text of an answer, "notjson" for that fixed body, and an empty string for a
    // real answer. The body has to be compared first, since json() would turn it into an empty
    // object without an error.
    const auto errorOf = [this](const QString& path) {
        const Reply reply = signedGet(path);
        return reply.body == "this is not json" ? QStringLiteral("notjson")
                                                : reply.json()["error"].toString();
    };
    // "times" limits a fault to that many requests.
    QCOMPARE(errorOf("companies"), QString("simulated failure"));
    QCOMPARE(errorOf("companies"), QString());
    // Several prefixes stand at once, each only for its own paths.
    QCOMPARE(errorOf("location/country/us/state/list"), QString("simulated server error"));
    // This path shares "location/country/" with the faulty one but not the "us", so it must stay
    // unaffected.
    QCOMPARE(errorOf("location/country/list"), QString());
    QCOMPARE(errorOf(search), QString("notjson"));
    QCOMPARE(errorOf(otherSearch), QString());

    QVERIFY(dir_.reset());
    QCOMPARE(errorOf("location/country/us/state/list"), QString());
    QCOMPARE(errorOf(search), QString());
}

// The URLs are made here from dir_, which initTestCase() has already started. A prefix with a
// leading slash means the site, one without means the API.
void TestDirectory::cutBreaksOffApiAndSiteAnswers_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("a search") << "search/"
                              << api(searchPath("Beta Home & Co.", "us", "AZ"),
                                     signedQuery(dir_.user(), dir_.key()));
    QTest::newRow("a picture") << "/files/pictures/" << site("/files/pictures/picture-183770.jpg");
}

void TestDirectory::cutBreaksOffApiAndSiteAnswers() {
    QFETCH(QString, prefix);
    QFETCH(QUrl, url);
    const Reply real = get(url);
    QCOMPARE(real.status, 200);
    // An API prefix never reaches the site, nor a site prefix the API.
    QVERIFY(dir_.fault(prefix.startsWith('/') ? "" : "/", "error"));
    QCOMPARE(get(url).body, real.body);

    QVERIFY(dir_.fault(prefix, "cut"));
    const Reply cut = get(url);
    QVERIFY(cut.finished);
    // The client must see the break itself. An answer that ended in an orderly way, however short,
    // would give no error here.
    QCOMPARE(cut.error, QNetworkReply::RemoteHostClosedError);
    QVERIFY(cut.body.size() < real.body.size());
    QVERIFY(real.body.startsWith(cut.body));
}

// The answers whose head declares 1000 bytes more than come, read off the wire: the whole
// answer, then the close ("short") or silence ("stall"); or the answer deflated, then bytes
// that do not inflate, then silence ("undecodable"). The log says when each connection closed.
void TestDirectory::answersShortOfTheirDeclaredLength_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("closes"); // the directory hangs up
    QTest::addColumn<bool>("deflated");
    QTest::newRow("short") << "short" << true << false;
    QTest::newRow("stall") << "stall" << false << false;
    QTest::newRow("undecodable") << "undecodable" << false << true;
}

// Talks over a plain socket, because QNetworkAccessManager would inflate the body itself and hide
// which bytes came and when the connection closed.
void TestDirectory::answersShortOfTheirDeclaredLength() {
    QFETCH(QString, kind);
    QFETCH(bool, closes);
    QFETCH(bool, deflated);
    const QString path = "location/country/us/state/list";
    const QString query = signedQuery(dir_.user(), dir_.key());
    const QByteArray real = get(api(path, query)).body;
    QVERIFY(!real.isEmpty());
    // Removes the request for the real answer from the log, so that first() below is the request
    // sent over the socket.
    QVERIFY(dir_.reset());
    QVERIFY(dir_.fault("location/", kind));

    QTcpSocket socket;
    socket.connectToHost(dir_.host(), dir_.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /tov/api/" + (path + '?' + query).toUtf8() +
                 " HTTP/1.1\r\nHost: " + dir_.host().toUtf8() + "\r\n\r\n");
    QByteArray got;
    // The number of bytes that follow the deflated stream, each with the value 7; the other kinds
    // send none.
    const qsizetype junk = deflated ? 64 : 0;
    // Skips the four bytes of the blank line that ends the head. It is valid only once that line
    // has arrived, which whole() checks before calling it.
    const auto bodyOf = [&] { return got.mid(got.indexOf("\r\n\r\n") + 4); };
    // Called again and again while waiting, each time adding what has arrived to got. It says when
    // enough has come for the kind at hand.
    const auto whole = [&] {
        got += socket.readAll();
        if (!got.contains("\r\n\r\n")) return false;
        // "short" is complete when the server hangs up, "undecodable" when the junk bytes have
        // arrived behind some data, and "stall" when the body is as long as the real answer.
        return closes     ? socket.state() == QAbstractSocket::UnconnectedState
               : deflated ? bodyOf().size() > junk && bodyOf().endsWith(QByteArray(junk, '\x07'))
                          : bodyOf().size() >= real.size();
    };
    QVERIFY(QTest::qWaitFor(whole, 10000));
    const QByteArray head = got.left(got.indexOf("\r\n\r\n"));
    const QByteArray body = bodyOf();
    // The declared length is measured against what arrived: a body of 700 bytes must have been
    // announced as 1700.
    QVERIFY2(head.contains("Content-Length: " + QByteArray::number(body.size() + 1000)),
             head.constData());
    QCOMPARE(head.contains("Content-Encoding: deflate"), deflated);
    if (deflated) {
        const QByteArray stream = body.chopped(junk);
        // qUncompress() expects the unpacked size as four big-endian bytes in front of the zlib
        // stream. HTTP sends the stream alone, so the size is added here.
        QByteArray size(4, 0);
        qToBigEndian(quint32(real.size()), size.data());
        QCOMPARE(qUncompress(size + stream), real);
    } else {
        QCOMPARE(body, real);
    }
    if (!closes) {
        // Gives a late byte or a close time to show itself; without the pause, the checks below
        // would pass for a server that was just about to hang up.
        QTest::qWait(300); // silent, and still open
        // The entry has no "closed" member while the connection is open; it appears once the
        // connection has ended.
        QVERIFY(!dir_.requests().first().toObject().contains("closed"));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QVERIFY(socket.readAll().isEmpty());
        // Here the client ends the connection, and the wait below shows that the log notices this
        // side's close as well.
        socket.disconnectFromHost();
    }
    QTRY_VERIFY(dir_.requests().first().toObject().value("closed").toBool());
}

// Covers an answer with a declared length, one whose end is marked by the close alone, an object
// with no members to pad, and a body that is not JSON.
void TestDirectory::hugeAnswersPadTheRealOne_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("declared");
    const QUrl search =
        api(searchPath("Beta Home & Co.", "us", "AZ"), signedQuery(dir_.user(), dir_.key()));
    QTest::newRow("a search, declared") << "search/" << search << true;
    QTest::newRow("a search, ended by the close") << "search/" << search << false;
    QTest::newRow("an empty object")
        << "location/"
        << api("location/country/zz/state/list", signedQuery(dir_.user(), dir_.key())) << true;
    QTest::newRow("a picture") << "/files/pictures/" << site("/files/pictures/picture-183770.jpg")
                               << false;
}

// A huge answer is the real one padded to its size, valid JSON still, sent as the client
// reads; the log says how much of it went out.
void TestDirectory::hugeAnswersPadTheRealOne() {
    QFETCH(QString, prefix);
    QFETCH(QUrl, url);
    QFETCH(bool, declared);
    const Reply real = get(url);
    QCOMPARE(real.status, 200);
    QVERIFY(dir_.reset());
    // Large enough that it cannot be expected to arrive in one piece.
    const qint64 bytes = 3'000'000;
    QVERIFY(dir_.huge(prefix, bytes, declared));

    QNetworkReply* pending = startGet(url);
    // Attached after the request was started but before the event loop runs again, so the signal
    // cannot be missed.
    QSignalSpy metaData(pending, &QNetworkReply::metaDataChanged);
    QVERIFY(metaData.wait(5000));
    const QVariant length = pending->header(QNetworkRequest::ContentLengthHeader);
    // Without a declared length the header is absent, and the invalid QVariant it gives equals the
    // default one.
    QCOMPARE(length, declared ? QVariant(bytes) : QVariant());
    const Reply huge = wait(pending);
    QVERIFY(huge.finished);
    QCOMPARE(huge.error, QNetworkReply::NoError);
    QCOMPARE(huge.status, 200);
    QCOMPARE(huge.contentType, real.contentType);
    QCOMPARE(huge.body.size(), bytes);
    if (prefix.startsWith('/')) {
        QVERIFY(huge.body.startsWith(real.body));
        // A site file is padded by appending "x" bytes: the original comes first and the rest
        // fills up to the full three million.
        QCOMPARE(huge.body.mid(real.body.size()), QByteArray(bytes - real.body.size(), 'x'));
    } else {
        // JSON is padded through an extra "padding" member, which keeps it valid. Taking that
        // member out must leave the real object, also when that was empty.
        QJsonObject padded = huge.json();
        const QString padding = padded.take("padding").toString();
        QVERIFY(!padding.isEmpty());
        QCOMPARE(padding, QString(padding.size(), 'x'));
        QCOMPARE(padded, real.json());
    }
    // The whole body went out. A client may ask again for an answer ended by the close, having
    // seen the close first; the log keeps the order the requests came in.
    QTRY_COMPARE(dir_.sentOfHugeAnswers().value(0), bytes);
}

// Adds members with awkward names and values, of the kind a client must cope with, and checks that
// they are merged in and not put in place of the real ones.
void TestDirectory::extrasJoinTheAnswersOfTheirPaths() {
    const QJsonObject odd{{"odd/rep", QJsonObject{{"uid", "../x"}, {"url", "javascript:1"}}}};
    QVERIFY(dir_.extra("search/company/Beta%20Home", odd));
    QVERIFY(dir_.extra("companies", QJsonObject{{"A/B?c%", QJsonObject{{"name", "A/B?c%"}}}}));

    const QJsonObject reps = signedGet(searchPath("Beta Home & Co.", "us", "AZ")).json();
    QCOMPARE(reps["odd/rep"], odd["odd/rep"]);
    QCOMPARE(reps.size(), 13); // the twelve reps stay
    // Also an answer without reps of its own.
    QCOMPARE(signedGet(searchPath("Beta Home & Co.", "ca", "NU")).json(), odd);
    // The prefix names one company, so a search for another must not carry the extra rep.
    QVERIFY(!signedGet(searchPath("Alder Crest Wellness", "us", "AZ")).json().contains("odd/rep"));
    const QJsonObject companies = signedGet("companies").json();
    QCOMPARE(companies["A/B?c%"].toObject()["name"].toString(), QString("A/B?c%"));
    QVERIFY(companies.contains("Beta Home & Co."));

    QVERIFY(dir_.reset());
    QVERIFY(!signedGet("companies").json().contains("A/B?c%"));
}

// isImage says whether the body decodes, not what the header claims: the broken picture is served
// as image/jpeg with status 200 and still must fail to decode.
void TestDirectory::sitePages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("isImage");

    const QByteArray html = "text/html";
    const QByteArray jpeg = "image/jpeg";
    for (const char* page : {"/", "/content/tovrana-locator", "/addlisting", "/treasure",
                             "/users/183770", "/twitter", "/pinterest"})
        QTest::newRow(page) << QString(page) << 200 << html << false;
    QTest::newRow("picture") << "/files/pictures/picture-183770.jpg" << 200 << jpeg << true;
    QTest::newRow("broken picture") << "/files/pictures/broken-7.jpg" << 200 << jpeg << false;
    // Pictures that do not exist get the HTML error page, so a client cannot expect image data
    // from an image path.
    QTest::newRow("missing picture") << "/files/pictures/missing.jpg" << 404 << html << false;
    QTest::newRow("unknown picture") << "/files/pictures/someone.jpg" << 404 << html << false;
    QTest::newRow("unknown page") << "/no/such/page" << 404 << html << false;
}

void TestDirectory::sitePages() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, isImage);

    const Reply reply = get(site(path));
    QCOMPARE(reply.status, status);
    // Compares the start, so that a charset may follow the type.
    QVERIFY2(reply.contentType.startsWith(contentType), reply.contentType.constData());
    const QImage image = QImage::fromData(reply.body);
    QCOMPARE(!image.isNull(), isImage);
    if (contentType == "text/html") QVERIFY(reply.body.contains("<html"));
    if (isImage) QCOMPARE(get(site(path)).body, reply.body); // the same picture every time
}

// Supplies main() with an application object, which the network classes need for their event loop.
// The moc include after it is required because a class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(TestDirectory)
#include "test_directory.moc"
