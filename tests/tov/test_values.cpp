// Value tests, sorted lists and the shuffle.
#include "console_capture.h"
#include "support/app_fixture.h"

#include "tov/errors.h"
#include "tov/utils/utils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using testing::AppFixture;

// The value tests go through the utilities of an AppFixture, while sorting and conversion are
// static and need no application. Debug output is part of the behaviour tested, so ConsoleCapture
// counts lines as well as reading them.
class TestValues : public QObject {
    Q_OBJECT
private slots:
    void emptiness_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("isEmpty");
        QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("empty text") << QJsonValue("") << true;
        QTest::newRow("empty table") << QJsonValue(QJsonObject()) << true;
        QTest::newRow("empty list") << QJsonValue(QJsonArray()) << true;
        // Zero is a value like any other number; only missing values and empty texts, tables and
        // lists are empty. Booleans have their own test because they also warn.
        QTest::newRow("zero") << QJsonValue(0) << false;
        QTest::newRow("1.5") << QJsonValue(1.5) << false;
        QTest::newRow("text") << QJsonValue("hello world") << false;
        QTest::newRow("record") << QJsonValue(QJsonObject{{"a", 1}, {"b", 2}}) << false;
        QTest::newRow("list of texts") << QJsonValue(QJsonArray{"a", "b"}) << false;
    }
    void emptiness() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, isEmpty);
        AppFixture f;
        QCOMPARE(f.our().utils->empty(value), isEmpty);
        QCOMPARE(f.our().utils->notEmpty(value), !isEmpty);
    }

    void booleansWarnAndGiveTheirTruth() {
        // Debug level 1 makes the warning visible: two calls, two lines.
        AppFixture f(testing::testSettings(), 1);
        ConsoleCapture console;
        QVERIFY(!f.our().utils->notEmpty(QJsonValue(false)));
        QVERIFY(f.our().utils->notEmpty(QJsonValue(true)));
        QCOMPARE(console.lines.size(), 2);
        QVERIFY(console.lines[0].endsWith("[string] warning: probably shouldn't get here!"));

        console.lines.clear();
        // A value of the wrong type simply gives false here, with no warning, unlike a boolean
        // given to notEmpty.
        QVERIFY(!f.our().utils->nonEmptyString(QJsonValue(0)));
        QVERIFY(!f.our().utils->nonEmptyTable(QJsonValue("")));
        QVERIFY(console.lines.isEmpty());
    }

    void sortedKeysAndValues() {
        using tov::Utils;
        const QJsonObject keys{{"moooo", 1}, {"zoooo", 2}, {"aaaaa", 3}};
        QCOMPARE(Utils::getSortedKeys(keys), (QStringList{"aaaaa", "moooo", "zoooo"}));
        const QJsonObject values{{"k1", "b"}, {"k2", "a"}, {"k3", "c"}, {"k4", "d"}};
        QCOMPARE(Utils::getSortedValues(values), (QJsonArray{"a", "b", "c", "d"}));
        // Case is ignored: by character code "Banana" and "Zed" would both come before "apple".
        const QJsonObject mixed{{"Banana", 1}, {"apple", 2}, {"9 Lives", 3}, {"Zed", 4}};
        QCOMPARE(Utils::getSortedKeys(mixed), (QStringList{"9 Lives", "apple", "Banana", "Zed"}));
        QCOMPARE(Utils::getSortedValues(QJsonArray{3, 1, 2}), (QJsonArray{1, 2, 3}));
        QCOMPARE(Utils::getSortedKeys(QJsonObject()), QStringList());
        QVERIFY(Utils::texists(QJsonObject(), QString("absent")));
        QCOMPARE(Utils::tableSize(QJsonObject{{"a", 1}, {"b", 2}}), 2);
        // A null value is neither a table nor a list, so it is refused instead of giving an empty
        // result.
        QVERIFY_THROWS_EXCEPTION(tov::ProgrammingError, Utils::getSortedValues(QJsonValue()));
    }

    void shuffleKeepsTheListAndItsItems() {
        AppFixture f;
        QStringList list{"a", "b", "c", "d", "e", "f"};
        const QStringList before = list;
        QStringList& result = f.our().utils->getShuffledKeys(list);
        // The shuffle works in place and returns the caller's own list, not a copy.
        QCOMPARE(&result, &list);
        QStringList sorted = list;
        sorted.sort();
        QCOMPARE(sorted, before);
        // Some seed gives another order: the shuffle does move items.
        bool moved = false;
        // Six items have 720 orders, so one shuffle may happen to restore the first; ten tries
        // make a false failure very unlikely.
        for (int i = 0; i < 10 && !moved; ++i)
            moved = f.our().utils->getShuffledKeys(list) != before;
        QVERIFY(moved);
        // A named list is needed, as a temporary cannot bind to the non-const reference.
        QStringList one{"x"};
        QCOMPARE(f.our().utils->getShuffledKeys(one), QStringList{"x"});
    }

    // The byte E9 is above 7F and takes two bytes in UTF-8: its upper two bits go into C3, its
    // lower six into A9.
    void latin1ToUtf8() { QCOMPARE(tov::Utils::utf8_encode("caf\xe9"), QByteArray("caf\xc3\xa9")); }
};

QTEST_GUILESS_MAIN(TestValues)
#include "test_values.moc"
