// Getters over loosely typed JSON and property-list data, property-list serialisation, and the
// index-safe array getters.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/MutableDeepCopy.h"
#include "foundation/EXLib/UIKit-EX/NSArray+EXData.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EXC.h"

#include <QJsonDocument>

#include <limits>

using namespace NSDictionary_EX;

namespace {

// A forum-style answer: nulls, numbers where texts are expected, texts where numbers are.
QVariantMap answer()
{
    // QJsonDocument turns a JSON null into a valid QVariant holding nullptr, not into a missing
    // entry, so "nil" really sits in the map. The getters must therefore look at the stored type
    // as well as at the presence of the key.
    return QJsonDocument::fromJson(R"({
        "nil": null, "int": 42, "neg": -7, "real": 2.75, "big": 12345678901234, "yes": true, "no": false,
        "text": "hello", "numText": " -12abc", "realText": "3.5e2x", "yesText": "YES", "noText": "no",
        "zeroText": "007", "emptyText": "", "list": [1, "a"], "dict": {"k": "v"},
        "Content": "body", "ms13": "1400000000123", "s10": "1400000000",
        "twitter": "Wed May 14 00:53:20 +0800 2014", "rfc": "Wed, 13 May 2014 16:53:20 +0000",
        "badDate": "yesterday"
    })").toVariant().toMap();
}

} // namespace

// Qt Test runs the private slots as cases and pairs a slot named x_data with the slot x, which
// runs once per row. The cases share no members: each builds its own data, so they can run alone
// or in another order.
class TestDictionaryEx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The defaults 9, true and 1.5 differ from what a converted null would give (0, false, 0.0),
    // so a getter that converts the null instead of falling back fails here.
    void nullCountsAsAbsent()
    {
        const QVariantMap d = answer();
        const QString key = QStringLiteral("nil");
        QVERIFY(!safe_objectForKey(d, key).isValid());
        QVERIFY(stringValueForKey(d, key).isNull());
        QVERIFY(safe_stringObjectForKey(d, key).isNull());
        QCOMPARE(intValueForKeyDefaultValue(d, key, 9), 9);
        QCOMPARE(boolValueForKeyDefaultValue(d, key, true), true);
        QCOMPARE(doubleValueForKeyDefaultValue(d, key, 1.5), 1.5);
        // The key is present in the map, yet both membership checks must say no, because a key
        // counts as contained only when it holds something other than null.
        QVERIFY(!isContainOfKey(d, key));
        QVERIFY(!NSDictionary_EXC::isContainsKey(d, key));
        // An empty text is still a value, which marks the line between empty and null.
        QVERIFY(isContainOfKey(d, QStringLiteral("emptyText")));
        QVERIFY(!isContainOfKey(d, QString()));
        // A QVariant holding nullptr is valid, so isValid() could not tell it from real data; the
        // type id is compared instead. This getter answers with the nullptr variant for a null
        // entry and for a missing key alike, while safe_objectForKey answers the null entry with
        // an invalid QVariant.
        QCOMPARE(private_safe_objectForKey(d, key).metaType().id(), int(QMetaType::Nullptr));
        QCOMPARE(private_safe_objectForKey(d, QStringLiteral("missing")).metaType().id(), int(QMetaType::Nullptr));
        QCOMPARE(private_safe_objectForKey(d, QStringLiteral("int")).toInt(), 42);
    }

    // One row reads a single key through six getters, so the columns show side by side how the
    // same stored value converts. The name of the first column is the key in answer(), and
    // "missing" stands for a key that is not there.
    void typedGetters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("integer");
        QTest::addColumn<qint64>("longLong");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("string");     // stringValueForKey with the default "D"
        QTest::addColumn<QString>("description"); // safe_stringObjectForKey
        QTest::newRow("integer") << "int" << true << 42 << qint64(42) << 42.0 << "42" << "42";
        QTest::newRow("negative") << "neg" << true << -7 << qint64(-7) << -7.0 << "-7" << "-7";
        // The fraction is cut off: 2.75 gives 2, where rounding would give 3.
        QTest::newRow("real truncates") << "real" << true << 2 << qint64(2) << 2.75 << "2.75" << "2.75";
        // 12345678901234 is above the int limit of 2147483647. The int getter must stop at that
        // limit instead of keeping the low 32 bits, while the 64-bit getter returns the number
        // whole.
        QTest::newRow("past 32 bits clamps") << "big" << true << std::numeric_limits<int>::max() << qint64(12345678901234)
                                             << 12345678901234.0 << "12345678901234" << "12345678901234";
        // A JSON true has the text "1", not "true", in both text getters.
        QTest::newRow("true is a number") << "yes" << true << 1 << qint64(1) << 1.0 << "1" << "1";
        QTest::newRow("false") << "no" << false << 0 << qint64(0) << 0.0 << "0" << "0";
        // A text without a number reads as 0 and false, not as the defaults -1 and true. The
        // default is for absent values and unsuitable types, not for texts that fail to parse.
        QTest::newRow("text without number") << "text" << false << 0 << qint64(0) << 0.0 << "hello" << "hello";
        // Number reading skips the leading blank and stops at the first letter, so " -12abc" gives
        // -12. The text getters hand back the blank and the letters untouched.
        QTest::newRow("leading number of a text") << "numText" << true << -12 << qint64(-12) << -12.0 << " -12abc"
                                                  << " -12abc";
        // The integer getters stop at the point and give 3, but the real getter also takes the
        // exponent: 3.5e2 is 350, and the trailing x ends the number.
        QTest::newRow("real text") << "realText" << true << 3 << qint64(3) << 350.0 << "3.5e2x" << "3.5e2x";
        // The boolean getter understands words, so "YES" is true although its number is 0. The
        // boolean of a text can therefore not be derived from the integer getter.
        QTest::newRow("YES text") << "yesText" << true << 0 << qint64(0) << 0.0 << "YES" << "YES";
        QTest::newRow("no text") << "noText" << false << 0 << qint64(0) << 0.0 << "no" << "no";
        QTest::newRow("leading zeros") << "zeroText" << true << 7 << qint64(7) << 7.0 << "007" << "007";
        // A container falls back to the defaults true, -1 and "D" in the first five getters.
        // safe_stringObjectForKey differs: it writes the container out as compact JSON.
        QTest::newRow("array is no number or text") << "list" << true << -1 << qint64(-1) << -1.0 << "D"
                                                    << "[1,\"a\"]";
        QTest::newRow("dictionary is no number or text") << "dict" << true << -1 << qint64(-1) << -1.0 << "D"
                                                         << "{\"k\":\"v\"}";
        // The last column is a null text rather than an empty one; typedGetters checks that
        // difference separately.
        QTest::newRow("absent") << "missing" << true << -1 << qint64(-1) << -1.0 << "D" << QString();
    }

    void typedGetters()
    {
        QFETCH(QString, key);
        QFETCH(bool, boolean);
        QFETCH(int, integer);
        QFETCH(qint64, longLong);
        QFETCH(double, real);
        QFETCH(QString, string);
        QFETCH(QString, description);
        const QVariantMap d = answer();
        // Defaults that no row reads on its own, so a default leaking through shows.
        QCOMPARE(boolValueForKeyDefaultValue(d, key, true), boolean);
        QCOMPARE(intValueForKeyDefaultValue(d, key, -1), integer);
        QCOMPARE(longLongValueForKeyDefaultValue(d, key, -1), longLong);
        QCOMPARE(doubleValueForKeyDefaultValue(d, key, -1.0), real);
        QCOMPARE(stringValueForKeyDefaultValue(d, key, QStringLiteral("D")), string);
        QCOMPARE(safe_stringObjectForKey(d, key), description);
        // QString treats null and empty as equal, so the comparison above would accept an empty
        // text where null is expected. Comparing isNull() on both sides closes that gap.
        QCOMPARE(safe_stringObjectForKey(d, key).isNull(), description.isNull());
    }

    // The forms without a default argument fall back to zero, false or a null text. The last check
    // reads a present key, so a getter that returned its default regardless would not pass.
    void shortFormsUseTheirDefaults()
    {
        const QVariantMap d = answer();
        const QString missing = QStringLiteral("missing");
        QCOMPARE(boolValueForKey(d, missing), false);
        QCOMPARE(intValueForKey(d, missing), 0);
        QCOMPARE(longLongValueForKey(d, missing), qint64(0));
        QCOMPARE(doubleValueForKey(d, missing), 0.0);
        QVERIFY(stringValueForKey(d, missing).isNull());
        QCOMPARE(timeValueForKey(d, missing), qint64(0));
        QCOMPARE(intValueForKey(d, QStringLiteral("int")), 42);
    }

    void collections()
    {
        const QVariantMap d = answer();
        QCOMPARE(arrayValueForKey(d, QStringLiteral("list")).size(), 2);
        // A dictionary under the key is not wrapped into an array; the wrong container type yields
        // an empty result.
        QVERIFY(arrayValueForKey(d, QStringLiteral("dict")).isEmpty());
        QCOMPARE(dictionaryValueForKey(d, QStringLiteral("dict")).value(QStringLiteral("k")).toString(), QStringLiteral("v"));
        QVERIFY(dictionaryValueForKey(d, QStringLiteral("text")).isEmpty());
        const QVariantList fallback{QStringLiteral("f")};
        QCOMPARE(arrayObjectForKeyDefaultValue(d, QStringLiteral("text"), fallback), fallback);
        QCOMPARE(arrayObjectForKey(d, QStringLiteral("list")), d.value(QStringLiteral("list")).toList());
        const QVariantMap mapFallback{{QStringLiteral("x"), 1}};
        // A null entry leads to the caller's fallback just as the wrong type does three lines up.
        QCOMPARE(dictionaryObjectForKeyDefaultValue(d, QStringLiteral("nil"), mapFallback), mapFallback);
        QVERIFY(dictionaryObjectForKey(d, QStringLiteral("list")).isEmpty());
    }

    void caseBlindKeys()
    {
        const QVariantMap d = answer();
        QCOMPARE(objectForNoCaseKey(d, QStringLiteral("content")).toString(), QStringLiteral("body"));
        QVERIFY(isContainOfNoCaseKey(d, QStringLiteral("CONTENT")));
        // Ignoring case does not soften the null rule: "NIL" matches the key "nil", but its value
        // is null, so it is not contained.
        QVERIFY(!isContainOfNoCaseKey(d, QStringLiteral("NIL")));
        QVERIFY(!objectForNoCaseKey(d, QString()).isValid());
        // A spelling that holds null is passed over for one with a value.
        const QVariantMap twice = QJsonDocument::fromJson(R"({"Title": null, "title": "t"})").toVariant().toMap();
        // QVariantMap is ordered by key and capitals sort first, so a walk meets "Title" with its
        // null before "title". The search has to go on past that first match to reach "t".
        QCOMPARE(objectForNoCaseKey(twice, QStringLiteral("TITLE")).toString(), QStringLiteral("t"));
    }

    // The readable rows name the same instant in different notations. The unreadable ones expect
    // -5, the default that times() passes in.
    void times_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("seconds");
        const qint64 instant = 1400000000; // 2014-05-13 16:53:20 UTC
        // 1400000000123 divided by 1000 gives 1400000000, and the remaining 123 milliseconds are
        // dropped.
        QTest::newRow("13-digit text is milliseconds") << QVariant(QStringLiteral("1400000000123")) << instant;
        QTest::newRow("10-digit text is seconds") << QVariant(QStringLiteral("1400000000")) << instant;
        // The explicit qint64 here and int in the next row fix the type stored in the QVariant,
        // which the row names tie to the unit. Changing either cast would change what the row
        // tests.
        QTest::newRow("64-bit integer is milliseconds") << QVariant(qint64(1400000000123)) << instant;
        QTest::newRow("32-bit integer is seconds") << QVariant(int(1400000000)) << instant;
        // The .9 is cut off; rounding would give 1400000001.
        QTest::newRow("real is seconds") << QVariant(1400000000.9) << instant;
        // 00:53:20 on 14 May at +0800 is eight hours ahead of UTC, hence 16:53:20 on 13 May, the
        // shared instant.
        QTest::newRow("date with zone after the time") << QVariant(QStringLiteral("Wed May 14 00:53:20 +0800 2014")) << instant;
        QTest::newRow("mail-style date") << QVariant(QStringLiteral("Tue, 13 May 2014 16:53:20 +0000")) << instant;
        // 11:53:20 at -0500 plus five hours is 16:53:20 UTC.
        QTest::newRow("mail-style date, other zone") << QVariant(QStringLiteral("Tue, 13 May 2014 11:53:20 -0500")) << instant;
        QTest::newRow("unreadable text") << QVariant(QStringLiteral("yesterday")) << qint64(-5);
        // 31 February must be refused, not rolled over into March.
        QTest::newRow("impossible date") << QVariant(QStringLiteral("Wed Feb 31 00:53:20 +0800 2014")) << qint64(-5);
        QTest::newRow("null") << QVariant::fromValue(nullptr) << qint64(-5);
        QTest::newRow("array") << QVariant(QVariantList{1}) << qint64(-5);
    }

    void times()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, seconds);
        const QVariantMap d{{QStringLiteral("t"), value}};
        QCOMPARE(timeValueForKeyDefaultValue(d, QStringLiteral("t"), -5), seconds);
    }

    // Repeated element names must not overwrite each other: the first value takes the bare name
    // and later ones get a counter, so four "day" values land under day, day1, day2 and day3.
    void repeatedXmlElementsKeepTheirValues()
    {
        QVariantMap d;
        for (int i = 0; i < 4; ++i)
            setXMLWeatherValue(d, i, QStringLiteral("day"));
        // The value 9 is stored under plain "night", which shows that the suffix comes from names
        // already taken and not from the value.
        setXMLWeatherValue(d, 9, QStringLiteral("night"));
        // QVariantMap lists its keys in sorted order, so the expected list is alphabetical and
        // says nothing about the order of insertion.
        QCOMPARE(d.keys(), QStringList({QStringLiteral("day"), QStringLiteral("day1"), QStringLiteral("day2"),
                                        QStringLiteral("day3"), QStringLiteral("night")}));
        QCOMPARE(d.value(QStringLiteral("day3")).toInt(), 3);
    }

    // Each reader accepts its own root type and refuses the other's, so a dictionary never comes
    // back as an array or the reverse. A refusal is an empty result, distinct from an empty
    // container.
    void serialisation()
    {
        const QVariantMap d{{QStringLiteral("a"), QVariantList{1, QStringLiteral("x")}},
                            {QStringLiteral("b"), true}};
        const QByteArray xml = data(d);
        QVERIFY(xml.startsWith("<?xml"));
        QCOMPARE(dictionaryFromSerializationData(xml).value(), d);
        QVERIFY(!NSArray_EXData::arrayFromSerializationData(xml));

        const QVariantList list{QStringLiteral("one"), 2};
        const QByteArray listXml = NSArray_EXData::data(list);
        QCOMPARE(NSArray_EXData::arrayFromSerializationData(listXml).value(), list);
        QVERIFY(!dictionaryFromSerializationData(listXml));

        // A JSON null is no property-list value; nothing is written.
        QVERIFY(data(answer()).isNull());
        // One unwritable element makes the whole output null; the writer does not skip it and
        // carry on.
        QVERIFY(NSArray_EXData::data(QVariantList{QVariant()}).isNull());
        QVERIFY(!dictionaryFromSerializationData(QByteArray()));
        // The expected warning has to be registered before the call that prints it. Qt Test also
        // fails the case if the message never comes, so this checks that broken XML is reported.
        QTest::ignoreMessage(QtWarningMsg, "Serialization failed!");
        QVERIFY(!dictionaryFromSerializationData("<plist><dict><key>a</key>"));
    }

    // The list has five elements, so valid indexes run from 0 to 4. Indexes outside that range and
    // the null at index 4 give the same invalid QVariant.
    void arrayGetters()
    {
        const QVariantList list = QJsonDocument::fromJson(R"(["s", 5, {"k": 1}, [1], null])").toVariant().toList();
        using namespace NSArray_EXData;
        QCOMPARE(safe_objectAtIndex(list, 0).toString(), QStringLiteral("s"));
        QVERIFY(!safe_objectAtIndex(list, -1).isValid());
        QVERIFY(!safe_ObjectAtIndex(list, list.size()).isValid());
        QVERIFY(!safe_objectAtIndex(list, 4).isValid()); // null element
        // At the largest 64-bit index a bounds check that first adds one would overflow.
        QVERIFY(!safe_objectAtIndex(list, std::numeric_limits<qint64>::max()).isValid());
        QCOMPARE(safe_stringAtIndex(list, 0), QStringLiteral("s"));
        // The number 5 is not turned into "5" here, unlike stringValueForKey on dictionaries,
        // which converts numbers to text.
        QVERIFY(safe_stringAtIndex(list, 1).isNull());
        QCOMPARE(safe_dictionaryAtIndex(list, 2).value(QStringLiteral("k")).toInt(), 1);
        QVERIFY(safe_dictionaryAtIndex(list, 3).isEmpty());
    }

    void deepCopyIsIndependent()
    {
        const QVariantMap original{{QStringLiteral("list"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}}};
        QVariantMap copy = MutableDeepCopy::mutableDeepCopy(original);
        QCOMPARE(copy, original);
        // toList() returns a value, so changing inner touches neither map until it is inserted
        // into copy again. The original must still hold "a" after that.
        QVariantList inner = copy.value(QStringLiteral("list")).toList();
        inner[0] = QStringLiteral("changed");
        copy.insert(QStringLiteral("list"), inner);
        QCOMPARE(original.value(QStringLiteral("list")).toList().at(0).toString(), QStringLiteral("a"));
    }
};

MOLAN_TEST_MAIN(TestDictionaryEx)
#include "tst_dictionary_ex.moc"
