// The lunar month and day of Gregorian dates, checked on telling dates, on the packed table and,
// for every day the table covers, against ICU's Chinese calendar.
#include "MolanTest.h"

#include "screens/VLWeather/NCalendar.h"
#include "screens/VLWeather/NCalendarTable.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

// Indexed from zero, as ICU counts months: 0 gives 正 and 11 gives 腊.
const QStringList kMonthNames = {QStringLiteral("正"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                 QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                                 QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("腊")};

// Takes a day from 1 to 30. The round days 10, 20 and 30 have names of their own, and the rest
// join a tens sign to a digit: 24 gives tens[2] + digits[4], 廿四, and 7 gives tens[0] + digits[7],
// 初七.
QString dayName(int day)
{
    // The blank first entry only keeps each digit at its own index; the round days return before
    // it could be used.
    static const QStringList digits = {QString(), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                       QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                       QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
    if (day == 10)
        return QStringLiteral("初十");
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    // Three entries are enough, because 30 has already returned and 29 / 10 is 2.
    static const QStringList tens = {QStringLiteral("初"), QStringLiteral("十"), QStringLiteral("廿")};
    return tens[day / 10] + digits[day % 10];
}

// ICU's reading of a Gregorian day (at noon in China): month number (a leap month as its regular
// month) and day, written as the lunar text.
class ChineseCalendarOracle {
public:
    ChineseCalendarOracle()
    {
        // One status serves both calls: ICU calls do nothing once it holds a failure, so a single
        // check at the end covers both.
        UErrorCode status = U_ZERO_ERROR;
        // createInstance takes ownership of the time zone, so each calendar is given a fresh one.
        m_gregorian.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Shanghai"),
                                                        icu::Locale("en@calendar=gregorian"), status));
        m_chinese.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Shanghai"),
                                                      icu::Locale("zh@calendar=chinese"), status));
        Q_ASSERT(U_SUCCESS(status));
    }

    // The date becomes an instant through the Gregorian calendar, and the Chinese calendar then
    // splits the same instant into its own fields.
    QString textFor(const QDate &date)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Drops the fields left by the previous date, including the milliseconds, which the set
        // call leaves alone.
        m_gregorian->clear();
        // ICU months start at 0, hence the minus one. Noon is far from both midnights, so a shift
        // of the clock cannot move the instant to a neighbouring day.
        m_gregorian->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
        m_chinese->setTime(m_gregorian->getTime(status), status);
        const int month = m_chinese->get(UCAL_MONTH, status);
        const int day = m_chinese->get(UCAL_DATE, status);
        // Tested before month is used as an index. The text returned is no lunar date, so the
        // sweep counts it as a difference.
        if (U_FAILURE(status))
            return QStringLiteral("ICU failed");
        // The leap flag is not read, so 24 October 2014, in the leap ninth month, has month 8 and
        // day 1 and gives 九月初一.
        return kMonthNames[month] + QStringLiteral("月") + dayName(day);
    }

private:
    std::unique_ptr<icu::Calendar> m_gregorian;
    std::unique_ptr<icu::Calendar> m_chinese;
};

} // namespace

class TestLunarCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tellingDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last day of the year 2019") << QDate(2020, 1, 24) << QStringLiteral("腊月三十");
        QTest::newRow("new year 2020") << QDate(2020, 1, 25) << QStringLiteral("正月初一");
        QTest::newRow("end of the ninth month 2014") << QDate(2014, 10, 23) << QStringLiteral("九月三十");
        // The leap month starts again at 初一 under the same name as the month that ended the day
        // before, with no mark for the leap.
        QTest::newRow("leap ninth month 2014") << QDate(2014, 10, 24) << QStringLiteral("九月初一");
        QTest::newRow("tenth month after the leap") << QDate(2014, 11, 22) << QStringLiteral("十月初一");
        QTest::newRow("eve of 2015") << QDate(2015, 2, 18) << QStringLiteral("腊月三十");
        // January still belongs to the lunar year that began in 2014.
        QTest::newRow("January before the new year") << QDate(2015, 1, 1) << QStringLiteral("十一月十一");
        QTest::newRow("eve of 2000") << QDate(2000, 2, 4) << QStringLiteral("腊月廿九");
        QTest::newRow("new year 2000") << QDate(2000, 2, 5) << QStringLiteral("正月初一");
        // Counts across 29 February: 5 February is day 1, so 29 February is day 25 and 1 March day
        // 26.
        QTest::newRow("leap day year 2000") << QDate(2000, 3, 1) << QStringLiteral("正月廿六");
        QTest::newRow("leap sixth month 2017") << QDate(2017, 7, 23) << QStringLiteral("六月初一");
        QTest::newRow("leap second month 2023") << QDate(2023, 3, 22) << QStringLiteral("二月初一");
        QTest::newRow("first covered day") << QDate(1901, 2, 19) << QStringLiteral("正月初一");
        QTest::newRow("last covered day") << QDate(2099, 12, 31) << QStringLiteral("十一月二十");
    }
    void tellingDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(NCalendar::nongForYear(date.year(), date.month(), date.day()), expected);
    }

    // Dates just past either end of the table and dates that do not exist share one expected
    // answer, an empty text.
    void outsideTheTable_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("day before the first new year") << 1901 << 2 << 18;
        QTest::newRow("first of January 1901") << 1901 << 1 << 1;
        QTest::newRow("year 1900") << 1900 << 6 << 1;
        QTest::newRow("after 2099") << 2100 << 1 << 1;
        QTest::newRow("month 0") << 2014 << 0 << 1;
        QTest::newRow("month 13") << 2014 << 13 << 1;
        QTest::newRow("day 0") << 2014 << 3 << 0;
        QTest::newRow("day 32") << 2014 << 1 << 32;
        QTest::newRow("31 April") << 2014 << 4 << 31;
        QTest::newRow("29 February in a common year") << 2014 << 2 << 29;
    }
    void outsideTheTable()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const QString text = NCalendar::nongForYear(year, month, day);
        QVERIFY2(text.isEmpty(), qPrintable(text));
    }

    void tellingTableRows_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<uint>("entry");
        QTest::newRow("1901") << 1901 << 0x0004AE53u;
        QTest::newRow("1903") << 1903 << 0x005526BDu;
        QTest::newRow("2014") << 2014 << 0x00955ABFu;
        QTest::newRow("2015") << 2015 << 0x0004BA53u;
        QTest::newRow("2017") << 2017 << 0x00652BBCu;
        QTest::newRow("2020") << 2020 << 0x00474AB9u;
        QTest::newRow("2023") << 2023 << 0x0024DAB6u;
        QTest::newRow("2033") << 2033 << 0x00B4AEBFu;
        QTest::newRow("2099") << 2099 << 0x002D92B5u;
    }
    void tellingTableRows()
    {
        QFETCH(int, year);
        QFETCH(uint, entry);
        // A failed comparison leaves the function, so the entry is read only from a table of the
        // expected length. The index runs from 0 for 1901 to 198 for 2099.
        QCOMPARE(NCalendarTable::count, 199u);
        QCOMPARE(NCalendarTable::entries[year - 1901], entry);
    }

    void everyCoveredDayMatchesIcu()
    {
        ChineseCalendarOracle oracle;
        int days = 0;
        int differences = 0;
        QString first;
        for (QDate date(1901, 2, 19); date <= QDate(2099, 12, 31); date = date.addDays(1)) {
            const QString ours = NCalendar::nongForYear(date.year(), date.month(), date.day());
            const QString icu = oracle.textFor(date);
            // The counter is reached only when the texts differ, and its old value is 0 just once,
            // so first keeps the earliest difference while the rest are merely counted.
            if (ours != icu && differences++ == 0)
                first = QStringLiteral("%1: %2 (ICU %3)").arg(date.toString(Qt::ISODate), ours, icu);
            ++days;
        }
        // Shows that the loop covered the whole range: 199 years have 72684 days with their 49
        // leap days, less the 49 days before 19 February 1901.
        QCOMPARE(days, 72635);
        QVERIFY2(differences == 0, qPrintable(QStringLiteral("%1 differences, first %2").arg(differences).arg(first)));
    }
};

MOLAN_TEST_MAIN(TestLunarCalendar)
#include "tst_lunar_calendar.moc"
