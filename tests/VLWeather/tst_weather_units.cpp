// Temperature conversion, week names, the older feed's splitters and the weather date helpers.
#include "MolanTest.h"

#include "screens/VLWeather/CWUnit.h"
#include "screens/VLWeather/NSDate+cweather.h"
#include "screens/VLWeather/NSDateFormatter+RFC822.h"
#include "screens/VLWeather/NSString+cweather.h"

using namespace NSString_cweather;

// Qt Test runs the private slots as test cases. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row and reads its values with QFETCH.
class TestWeatherUnits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversions_data()
    {
        QTest::addColumn<bool>("toFahrenheit");
        QTest::addColumn<float>("input");
        QTest::addColumn<float>("expected");
        QTest::newRow("0 C") << true << 0.0f << 32.0f;
        QTest::newRow("100 C") << true << 100.0f << 212.0f;
        // The row's value is converted like every other number here: 120 × 1.8 + 32 = 248, and
        // -127 in the next row gives -228.6 + 32 = -196.6.
        QTest::newRow("missing high 120 C") << true << 120.0f << 248.0f;
        QTest::newRow("missing low -127 C") << true << -127.0f << -196.6f;
        QTest::newRow("212 F") << false << 212.0f << 100.0f;
        QTest::newRow("32 F") << false << 32.0f << 0.0f;
    }
    void conversions()
    {
        QFETCH(bool, toFahrenheit);
        QFETCH(float, input);
        QFETCH(float, expected);
        // QCOMPARE allows floats a small relative error, so -196.6 need not match to the last bit.
        // Around zero that allowance vanishes: 32 F must give exactly 0.
        QCOMPARE(toFahrenheit ? CWUnit::C2F(input) : CWUnit::F2C(input), expected);
    }

    void signs()
    {
        // "℃" is one character, not "°" followed by "C". The temperature splitters below look for
        // it as a separator, so the two-character spelling would not match.
        QCOMPARE(CWUnit::CWCUnit(), QStringLiteral("℃"));
        QCOMPARE(CWUnit::CWFUnit(), QStringLiteral("℉"));
        QCOMPARE(CWUnit::CWTOString(), QStringLiteral("~"));
        QCOMPARE(CWUnit::duFlag(), QStringLiteral("°"));
        QCOMPARE(TempfFlag(), QStringLiteral("℉"));
        QCOMPARE(FXNoPower(), QStringLiteral("无持续风向"));
    }

    void weekTables()
    {
        for (int i = 1; i <= 7; ++i) {
            QCOMPARE(weekNumber(stringCHWeekFromInt(i)), i);
            QCOMPARE(weekNumber(stringZHOUWeekFromInt(i)), i);
        }
        QCOMPARE(stringCHWeekFromInt(7), QStringLiteral("星期日"));
        QCOMPARE(stringZHOUWeekFromInt(1), QStringLiteral("周一"));
        // Numbers outside 1 to 7 give an empty name. For stringCHWeekFromInt it must also be
        // non-null, which isEmpty() alone would not show.
        for (int other : {0, 8, -1}) {
            QVERIFY(stringCHWeekFromInt(other).isEmpty());
            QVERIFY(!stringCHWeekFromInt(other).isNull());
            QVERIFY(stringZHOUWeekFromInt(other).isEmpty());
        }
        for (const QString &other : {QStringLiteral("今天"), QStringLiteral(" 周一"), QStringLiteral("星期"), QString()})
            QCOMPARE(weekNumber(other), -1);
        // The answer uses the 周 form whichever form came in, and the week wraps: day 7, 星期日, is
        // followed by day 1, 周一.
        QCOMPARE(nextDayWeekCNString(QStringLiteral("星期日")), QStringLiteral("周一"));
        QCOMPARE(nextDayWeekCNString(QStringLiteral("周三")), QStringLiteral("周四"));
        QVERIFY(nextDayWeekCNString(QStringLiteral("今天")).isNull());
    }

    void textHelpers()
    {
        QCOMPARE(FLxiaoYu3Ji2WeiFeng(QStringLiteral("小于3级")), QStringLiteral("微风"));
        QCOMPARE(FLxiaoYu3Ji2WeiFeng(QStringLiteral("3-4级")), QStringLiteral("3-4级"));
        QCOMPARE(addNoExistSuffixString(QStringLiteral("北风"), QStringLiteral("风")), QStringLiteral("北风"));
        QCOMPARE(addNoExistSuffixString(QStringLiteral("北"), QStringLiteral("风")), QStringLiteral("北风"));
        QCOMPARE(addNoExistSuffixString(QStringLiteral("北"), QString()), QStringLiteral("北"));
        QCOMPARE(addSuffix(QStringLiteral("temp"), 3), QStringLiteral("temp3"));
        // Spaces, tabs and the full-width space U+3000 are cut at the ends, but line breaks stay.
        // QString::trimmed() would remove those as well.
        QCOMPARE(whitespaceCharacterSet(QStringLiteral(" \t晴 \u3000")), QStringLiteral("晴"));
        QCOMPARE(whitespaceCharacterSet(QStringLiteral("\n晴\n")), QStringLiteral("\n晴\n"));
    }

    void divTransfor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two parts trimmed") << QStringLiteral("多云 转 晴") << QStringList{QStringLiteral("多云"), QStringLiteral("晴")};
        QTest::newRow("no separator") << QStringLiteral("晴") << QStringList{QStringLiteral("晴")};
        // Only a split into exactly two parts counts. Otherwise the text comes back whole as one
        // element, so the list's size tells whether a second part exists.
        QTest::newRow("three parts: the whole text")
            << QStringLiteral("雨转阴转晴") << QStringList{QStringLiteral("雨转阴转晴")};
        QTest::newRow("empty second part") << QStringLiteral("雨转") << QStringList{QStringLiteral("雨"), QString()};
    }
    void divTransfor()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(NSString_cweather::divTransfor(text, QStringLiteral("转")), expected);
    }

    void divTemp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both parts") << QStringLiteral("28℃~18℃") << QStringLiteral("℃") << QStringList{"28", "18"};
        // Without a second separator the result is the uncut text in one element, not the two
        // halves, so there is no index 1 to read.
        QTest::newRow("no second separator") << QStringLiteral("28℃~18℃") << QString() << QStringList{QStringLiteral("28℃~18℃")};
        QTest::newRow("no first separator") << QStringLiteral("28℃") << QStringLiteral("℃") << QStringList{};
        QTest::newRow("shorter than the separator") << QString() << QStringLiteral("℃") << QStringList{};
        // Both parts need the sign: a bare 18 empties the whole list instead of leaving just the
        // 28.
        QTest::newRow("second part without sign") << QStringLiteral("28℃~18") << QStringLiteral("℃") << QStringList{};
        QTest::newRow("more parts take the first two")
            << QStringLiteral("1℃~2℃~3℃") << QStringLiteral("℃") << QStringList{"1", "2"};
    }
    void divTemp()
    {
        QFETCH(QString, text);
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        QCOMPARE(NSString_cweather::divTemp(text, QStringLiteral("~"), second), expected);
    }

    void divTempToLow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::newRow("high first") << QStringLiteral("28℃~18℃") << true << 18.0f << 28.0f;
        QTest::newRow("low first") << QStringLiteral("-3℃~5℃") << true << -3.0f << 5.0f;
        // The limits depend on position: exactly -140 or exactly 120 is accepted as the first
        // number but refused as the second. 121 is refused even in first place.
        QTest::newRow("first of exactly -140") << QStringLiteral("-140℃~5℃") << true << -140.0f << 5.0f;
        QTest::newRow("second of exactly -140") << QStringLiteral("5℃~-140℃") << false << 0.0f << 0.0f;
        QTest::newRow("first of 120") << QStringLiteral("120℃~5℃") << true << 5.0f << 120.0f;
        QTest::newRow("second of 120") << QStringLiteral("5℃~120℃") << false << 0.0f << 0.0f;
        QTest::newRow("first above 120") << QStringLiteral("121℃~5℃") << false << 0.0f << 0.0f;
        QTest::newRow("no split") << QStringLiteral("暂无") << false << 0.0f << 0.0f;
    }
    void divTempToLow()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(float, low);
        QFETCH(float, high);
        float outLow = 0.0f;
        float outHigh = 0.0f;
        // The smaller number goes to the first output whatever the order in the text, so 28℃~18℃
        // gives 18 and 28. On refusal both outputs end at 0, their starting value here.
        QCOMPARE(NSString_cweather::divTempToLow(text, &outLow, &outHigh), ok);
        QCOMPARE(outLow, low);
        QCOMPARE(outHigh, high);
    }

    void windSplitters_data()
    {
        // This column picks one of three functions, and the two outputs change meaning with it:
        // day and night for "wind" and "force", strength and direction for "half".
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("wind: force at night") << "wind" << QStringLiteral("北风3-4级转南风") << QStringLiteral("北风3-4级") << QStringLiteral("南风");
        // A night part without 风 borrows the day's text up to its first 风, so 3-4级 becomes 北风3-4级.
        // In the 东风3级 row the day's own 3级 is not carried over.
        QTest::newRow("wind: night keeps direction") << "wind" << QStringLiteral("北风转3-4级") << QStringLiteral("北风") << QStringLiteral("北风3-4级");
        QTest::newRow("wind: one part") << "wind" << QStringLiteral("东南风") << QStringLiteral("东南风") << QStringLiteral("东南风");
        QTest::newRow("wind: night after the day's first 风") << "wind" << QStringLiteral("东风3级转4级") << QStringLiteral("东风3级") << QStringLiteral("东风4级");
        // With no 风 in the day part there is no direction to borrow, so 微风 stands in: the day
        // loses its 3级 and the night becomes 微风4级.
        QTest::newRow("wind: day without direction") << "wind" << QStringLiteral("3级转4级") << QStringLiteral("微风") << QStringLiteral("微风4级");
        QTest::newRow("force: one force") << "force" << QStringLiteral("3-4级") << QStringLiteral("3-4级") << QStringLiteral("3-4级");
        QTest::newRow("force: two forces") << "force" << QStringLiteral("3-4级转4-5级") << QStringLiteral("3-4级") << QStringLiteral("4-5级");
        // Only a part ending in 级 counts as a force. A single one fills both outputs, even when it
        // comes from the night half.
        QTest::newRow("force: only the night ends in 级") << "force" << QStringLiteral("微风转4-5级") << QStringLiteral("4-5级") << QStringLiteral("4-5级");
        QTest::newRow("force: none") << "force" << QStringLiteral("微风") << QString() << QString();
        QTest::newRow("half: light wind") << "half" << QStringLiteral("微风") << QStringLiteral("小于3级") << QStringLiteral("无持续风向");
        QTest::newRow("half: direction and force") << "half" << QStringLiteral("北风3-4级") << QStringLiteral("3-4级") << QStringLiteral("北风");
        // A 小于3级 found in the text is turned into 微风, but the 小于3级 filled in when no force is
        // given, as in the next row, keeps its wording.
        QTest::newRow("half: below 3 becomes light") << "half" << QStringLiteral("北风小于3级") << QStringLiteral("微风") << QStringLiteral("北风");
        QTest::newRow("half: direction only") << "half" << QStringLiteral("南风") << QStringLiteral("小于3级") << QStringLiteral("南风");
        QTest::newRow("half: no 风") << "half" << QStringLiteral("3-4级") << QStringLiteral("小于3级") << QStringLiteral("3-4级风");
    }
    void windSplitters()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString a = QStringLiteral("untouched");
        QString b = QStringLiteral("untouched");
        if (operation == QLatin1String("wind"))
            divWindToAMWind(text, &a, &b);
        else if (operation == QLatin1String("force"))
            divFLToAM(text, &a, &b);
        else
            divAMWindToFl(text, &a, &b);
        QCOMPARE(a, first);
        QCOMPARE(b, second);
        // QCOMPARE treats null and empty strings as equal, so nullness is compared separately. The
        // "force: none" row relies on it: its first output must be null.
        QCOMPARE(a.isNull(), first.isNull());
    }

    void dayTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Sunday") << QStringLiteral("2014年03月02日") << 0 << QStringLiteral("3月2日(星期日)");
        QTest::newRow("Sunday + 1") << QStringLiteral("2014年03月02日") << 1 << QStringLiteral("3月3日(星期一)");
        // The days are added to the date before it is written out, so the month, day and weekday
        // all roll over: 1 January 2015 is a Thursday.
        QTest::newRow("across the year") << QStringLiteral("2014年12月31日") << 1 << QStringLiteral("1月1日(星期四)");
        QTest::newRow("not a date") << QStringLiteral("2014-03-02") << 0 << QString();
        QTest::newRow("null") << QString() << 0 << QString();
    }
    void dayTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, days);
        QFETCH(QString, expected);
        const QString answer = NSDate_cweather::dateSSS2String(text, days);
        QCOMPARE(answer, expected);
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    void dateReaders()
    {
        using namespace NSDate_cweather;
        const QDateTime sunday = dateRS222FromString(QStringLiteral("2014年03月02日"));
        QVERIFY(sunday.isValid());
        // MWeekday counts Monday as 1 and Sunday as 7, like the week-name tables. The weekday
        // field below starts at Sunday = 1, so the two must not be mixed.
        QCOMPARE(MWeekday(sunday), 7);
        QCOMPARE(MWeekday(sunday.addDays(1)), 1);
        QCOMPARE(MGetYear(sunday), QStringLiteral("2014"));
        const YMDWComponents parts = dateYMDWCalendarComponents(sunday);
        QCOMPARE(parts.year, 2014);
        QCOMPARE(parts.month, 3);
        QCOMPARE(parts.day, 2);
        QCOMPARE(parts.weekday, 1); // Sunday, in calendar numbering
        // The second argument counts days: 2 March plus 30 is 1 April 2014, a Tuesday, which is 3
        // when Sunday is 1.
        const YMDWComponents later = addTimeIntervalToCurrent(sunday, 30);
        QCOMPARE(later.month, 4);
        QCOMPARE(later.day, 1);
        QCOMPARE(later.weekday, 3);

        const QDateTime local = MDateFromString(QStringLiteral("2014-03-01 08:05:09"));
        QCOMPARE(local, QDateTime(QDate(2014, 3, 1), QTime(8, 5, 9)));
        QVERIFY(!MDateFromString(QStringLiteral("2014-03-01")).isValid());
        // Fields the format does not name take defaults, so a date alone means midnight. The day
        // comes first here, making 01/03 the first of March.
        QCOMPARE(MDateFromStringWithFormat(QStringLiteral("01/03/2014"), QStringLiteral("dd/MM/yyyy")),
                 QDateTime(QDate(2014, 3, 1), QTime(0, 0)));
        QVERIFY(!dateRS222FromString(QStringLiteral("二〇一四年")).isValid());
    }

    void rfc822RoundTrip()
    {
        // 1393632000 is midnight UTC on 1 March 2014; 3725 seconds more make it 01:02:05.
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(1393632000 + 3725, Qt::UTC);
        const QString text = NSDateFormatter_RFC822::rfc822Formatter().format(moment);
        // The date in the text depends on the zone it is written in: at UTC-5 this moment is still
        // 20:02 on 28 February.
        QVERIFY2(text.startsWith(QStringLiteral("Sat, 01 Mar 2014")) || text.startsWith(QStringLiteral("Fri, 28 Feb 2014"))
                     || text.startsWith(QStringLiteral("Sun, 02 Mar 2014")), qPrintable(text));
        // QDateTime compares moments, not clock readings, so the round trip holds whatever zone
        // offset the text carries.
        QCOMPARE(NSDate_cweather::dateFromRFC822(text), moment);
        QCOMPARE(NSDate_cweather::dateFromRFC822(QStringLiteral("Sat, 01 Mar 2014 01:02:05 GMT")), moment);
        QVERIFY(!NSDate_cweather::dateFromRFC822(QStringLiteral("2014-03-01 01:02:05")).isValid());
        QVERIFY(!NSDate_cweather::dateFromRFC822(QString()).isValid());
    }
};

// The .moc include after this line supplies the meta-object code for the Q_OBJECT class defined in
// this source file; without it the test does not link.
MOLAN_TEST_MAIN(TestWeatherUnits)
#include "tst_weather_units.moc"
