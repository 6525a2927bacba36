/*
 * Converts a Gregorian date to lunar month and day text by counting days from the lunar new year
 * of the same Gregorian year. A date on or after it is found by walking the month lengths forwards
 * from the first month; an earlier date belongs to the previous lunar year and is found by walking
 * that year's entry backwards from its last month. Both walks step through the length bits and the
 * month number together, and a leap month uses up a bit without changing the number.
 */
#include "screens/VLWeather/NCalendar.h"

#include "screens/VLWeather/NCalendarTable.h"

#include <array>

namespace {

// Both tables describe a common year; the leap day is added where they are used.
constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 12> kDaysInMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const QString &monthName(int month)
{
    static const std::array<QString, 13> names = {
        QStringLiteral("*"), QStringLiteral("正"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
        QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("十一"),
        QStringLiteral("腊")};
    return names[month >= 0 && month <= 12 ? month : 0];
}

const QString &dayName(int day)
{
    static const std::array<QString, 31> names = {
        QStringLiteral("*"),    QStringLiteral("初一"), QStringLiteral("初二"), QStringLiteral("初三"),
        QStringLiteral("初四"), QStringLiteral("初五"), QStringLiteral("初六"), QStringLiteral("初七"),
        QStringLiteral("初八"), QStringLiteral("初九"), QStringLiteral("初十"), QStringLiteral("十一"),
        QStringLiteral("十二"), QStringLiteral("十三"), QStringLiteral("十四"), QStringLiteral("十五"),
        QStringLiteral("十六"), QStringLiteral("十七"), QStringLiteral("十八"), QStringLiteral("十九"),
        QStringLiteral("二十"), QStringLiteral("廿一"), QStringLiteral("廿二"), QStringLiteral("廿三"),
        QStringLiteral("廿四"), QStringLiteral("廿五"), QStringLiteral("廿六"), QStringLiteral("廿七"),
        QStringLiteral("廿八"), QStringLiteral("廿九"), QStringLiteral("三十")};
    return names[day >= 0 && day <= 30 ? day : 0];
}

int monthLength(uint32_t entry, int bit)
{
    return (entry >> bit) & 1u ? 30 : 29;
}

int leapNumber(uint32_t entry)
{
    return static_cast<int>((entry >> 20) & 0xFu);
}

} // namespace

QString NCalendar::nongForYear(unsigned year, unsigned month, unsigned day)
{
    // The whole range 1901-2099 follows the four-year rule (2000 is a leap year too).
    if (year < NCalendarTable::firstYear || year >= NCalendarTable::firstYear + NCalendarTable::count)
        return QString();
    const bool leapYear = year % 4 == 0;
    if (month < 1 || month > 12 || day < 1)
        return QString();
    if (day > static_cast<unsigned>(kDaysInMonth[month - 1] + (month == 2 && leapYear ? 1 : 0)))
        return QString();

    uint32_t entry = NCalendarTable::entries[year - NCalendarTable::firstYear];
    const int newYearDay = static_cast<int>(entry & 0x1Fu);
    // Both offsets count from 0 at 1 January: a new year on 22 January gives 21, one on 5 February
    // gives 35 (31 + 5 - 1).
    const int newYearOffset = ((entry >> 5) & 0x3u) == 1 ? newYearDay - 1 : newYearDay + 30;
    // In a leap year 1 March gives 59 + 1 - 1 + 1 = 60, as 29 February has taken 59.
    const int dayOfYear = kDaysBeforeMonth[month - 1] + static_cast<int>(day) - 1 + (month >= 3 && leapYear ? 1 : 0);
    int d = dayOfYear - newYearOffset;

    int lunarMonth = 1;
    int lunarDay = 0;
    if (d >= 0) {
        const int leap = leapNumber(entry);
        bool inLeapMonth = false;
        int bit = 19;
        int length = monthLength(entry, bit);
        while (d >= length) {
            d -= length;
            // The leap month follows the month whose number it shares, so that number is held for
            // one more step. With leap 4 the months run 1, 2, 3, 4, 4, 5.
            if (lunarMonth == leap && !inLeapMonth) {
                inLeapMonth = true;
            } else {
                inLeapMonth = false;
                ++lunarMonth;
            }
            --bit;
            if (bit < 7)
                return QString(); // a date past the year's last month: the table is wrong
            length = monthLength(entry, bit);
        }
        lunarDay = d + 1;
    } else {
        // Before the new year: the last months of the previous lunar year, walked backwards.
        if (year == NCalendarTable::firstYear)
            return QString();
        entry = NCalendarTable::entries[year - 1 - NCalendarTable::firstYear];
        const int leap = leapNumber(entry);
        // r counts days back from the new year, starting at 1, hence the > below where the forward
        // walk has >=. With r = 1 and a last month of 30 days the result is day 30; with r = 31 it
        // is the last day of the month before.
        int r = -d;
        // The last month sits at bit 8 in a year of 12 months and at bit 7 in one of 13.
        int bit = 20 - (leap ? 13 : 12);
        int length = monthLength(entry, bit);
        lunarMonth = 12;
        bool inLeapMonth = leap == 12;
        while (r > length) {
            r -= length;
            if (inLeapMonth) {
                inLeapMonth = false;
            } else {
                --lunarMonth;
                // Going backwards, the leap month is met before the regular month of the same
                // number.
                inLeapMonth = lunarMonth == leap;
            }
            ++bit;
            if (bit > 19)
                return QString();
            length = monthLength(entry, bit);
        }
        lunarDay = length - r + 1;
    }
    return monthName(lunarMonth) + QStringLiteral("月") + dayName(lunarDay);
}
