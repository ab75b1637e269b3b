// The built-in tables and links.
#include "support/app_fixture.h"

#include "tov/app_context.h"
#include "tov/core_startup.h"

#include "tov/constants.h"
#include "tov/tov.h"
#include "tov/utils/urldata/urldata.h"
#include "tov/utils/utils.h"

#include <QtTest>

using testing::AppFixture;

class TestConstants : public QObject {
    Q_OBJECT
private slots:
    void builtInTables() {
        AppFixture f;
        const tov::Constants& c = *f.our().const_;
        QCOMPARE(c.countries.keys(), (QStringList{"ca", "us"}));
        // The fifty states and the District of Columbia make 51; the ten provinces and three
        // territories of Canada make 13.
        QCOMPARE(c.states.us.size(), 51);
        QCOMPARE(c.states.us.value("DC").toString(), QString("District Of Columbia"));
        QCOMPARE(c.states.ca.size(), 13);
        QCOMPARE(c.states.ca.value("NL").toString(), QString("Newfoundland"));
        QCOMPARE(c.states.ca.value("YT").toString(), QString("Yukon Territory"));
        QCOMPARE(c.states.ca.value("QC").toString(), QString("Quebec"));
    }

    void companyNamesAreUniqueAsciiAndInCaseInsensitiveOrder() {
        AppFixture f;
        const QStringList& names = f.our().const_->companyNames;
        QCOMPARE(names.size(), 189);
        // A set drops duplicates, so an equal size proves that the names differ.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 189);
        int withSecondPart = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString& n = names[i];
            QVERIFY2(n.size() >= 3 && n.size() <= 34, qPrintable(n));
            // Together these prove ASCII: a Latin-1 letter such as é survives the round trip but
            // takes two bytes in UTF-8, so the sizes would differ.
            QVERIFY2(QString::fromLatin1(n.toLatin1()) == n && n.toUtf8().size() == n.size(),
                     qPrintable(n));
            if (n.contains(": ")) ++withSecondPart;
            // Each name is compared with its predecessor and must not sort before it. Names that
            // differ in case alone would count as equal and pass here.
            if (i > 0) QVERIFY2(!tov::Utils::lessCaseInsensitive(n, names[i - 1]), qPrintable(n));
        }
        QCOMPARE(withSecondPart, 4);
        QVERIFY(names.first().front().isDigit());
    }

    void theDirectoryDataSharesTheOneConstantsTable() {
        AppFixture f;
        // Addresses are compared, not contents: a copy with the same values would fail.
        QCOMPARE(&f.our().tov->const_, f.our().const_.get());
        QCOMPARE(f.our().tov->const_.uuid, f.our().urldata->uuid);
    }

    void theSimulatorFlagComesFromThePlatform() {
        for (const bool simulator : {false, true}) {
            AppFixture f;
            f.native.simulator = simulator;
            // The flag is set after the fixture has started its own application, so a second start
            // on the same services is needed to pick it up.
            auto ctx =
                tov::startCore({f.clock, f.folders, f.http, f.native}, testing::testSettings());
            QCOMPARE(ctx->inSimulator, simulator);
        }
    }

    void linksAndTransitions() {
        AppFixture f;
        const tov::Constants& c = *f.our().const_;
        QCOMPARE(c.urls.tovbase, QString("http://127.0.0.1:9"));
        for (const QString& link :
             {c.urls.findarep, c.urls.tovmarketing, c.urls.tovfreelisting, c.urls.tovtreasure})
            QVERIFY2(link.endsWith("?ref=TovranaApp&contentonly=1&app=tov"), qPrintable(link));
        // The whole link is spelled out once: the base from the settings, the page path, then the
        // shared query that the loop checks at the end of four links.
        QCOMPARE(
            c.urls.findarep,
            QString(
                "http://127.0.0.1:9/content/tovrana-locator?ref=TovranaApp&contentonly=1&app=tov"));
        QCOMPARE(c.default_.sceneTransitionArgs.effect, QString("slideUp"));
        QCOMPARE(c.selectors.sceneTransitonArgs.effect, QString("slideLeft"));
        QCOMPARE(c.selectors.sceneTransitonArgs.time, 1);
        QCOMPARE(c.fonts.normal.size, 25);
        QCOMPARE(c.colors.green1, QColor(76, 217, 100));
    }
};

QTEST_GUILESS_MAIN(TestConstants)
#include "test_constants.moc"
