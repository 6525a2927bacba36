/*
 * Turns a QDateTime into calendar parts, decimal day numbers, ranges of such numbers and display
 * text. Parts are read, dates built and days added with kGregorian, so the numbers do not follow
 * the device's calendar. Ranges are made from numberDate, numberMonth or the year, while text goes
 * through IcuDateFormatter. The variants without a date or number take the current time at each
 * call and pass it on.
 */
#include "foundation/EXLib/UIKit-EX/NSDate+number.h"

#include "foundation/EXLib/UIKit-EX/IcuDate.h"
#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"

namespace NSDate_number {

namespace {

const char kGregorian[] = "gregorian";

int part(const QDateTime &date, UCalendarDateFields which)
{
    return IcuDate::field(date, which, kGregorian);
}

QDateTime midnight(int year, int month, int day)
{
    return IcuDate::fromParts(year, month, day, 0, 0, 0, kGregorian);
}

QString written(const QDateTime &date, const QString &pattern)
{
    return IcuDateFormatter::withPattern(pattern).format(date);
}

// The Sunday that starts the date's week.
QDateTime weekStart(const QDateTime &date)
{
    // ICU counts Sunday as 1 through Saturday as 7, so a Wednesday (4) moves by -3 and a Sunday by
    // 0.
    return addDays(date, 1 - part(date, UCAL_DAY_OF_WEEK));
}

} // namespace

int year(const QDateTime &self)
{
    return part(self, UCAL_YEAR);
}

// January has to be 1 here: addMonths carries above 12, and numberDate writes the value as the mm
// of yyyymmdd.
int month(const QDateTime &self)
{
    return part(self, UCAL_MONTH);
}

int day(const QDateTime &self)
{
    return part(self, UCAL_DATE);
}

int hour(const QDateTime &self)
{
    return part(self, UCAL_HOUR_OF_DAY);
}

int minute(const QDateTime &self)
{
    return part(self, UCAL_MINUTE);
}

int second(const QDateTime &self)
{
    return part(self, UCAL_SECOND);
}

QDateTime addYears(const QDateTime &self, int years)
{
    return midnight(year(self) + years, month(self), day(self));
}

QDateTime addMonths(const QDateTime &self, int months)
{
    int newYear = year(self);
    int newMonth = month(self) + months;
    // November 2023 plus 3 gives month 14, which becomes month 2 of 2024; the one carry covers
    // steps of up to 12 months.
    if (newMonth > 12) {
        newMonth -= 12;
        newYear += 1;
    }
    return midnight(newYear, newMonth, day(self));
}

QDateTime addDays(const QDateTime &self, int days)
{
    return IcuDate::add(self, UCAL_DATE, days, kGregorian);
}

QDateTime dateFromNumber(quint64 number)
{
    // 20240315 splits into 2024, then 315 / 100 = 3, then 15.
    return midnight(static_cast<int>(number / 10000), static_cast<int>(number % 10000 / 100),
                    static_cast<int>(number % 100));
}

quint32 numberMonth(const QDateTime &self)
{
    return static_cast<quint32>(year(self) * 100 + month(self));
}

quint64 numberDate(const QDateTime &self)
{
    // The year is widened before it is multiplied, so the product is formed in 64 bits: 2024, 3
    // and 15 give 20240000 + 315.
    return static_cast<quint64>(year(self)) * 10000 + static_cast<quint64>(month(self) * 100 + day(self));
}

_DayRange getYearRangeWithDate(const QDateTime &date)
{
    // The lower bound is no real day; 20240000 merely sorts below 20240101.
    const quint64 base = static_cast<quint64>(year(date)) * 10000;
    return {base, base + 1231};
}

_DayRange getYearRange()
{
    return getYearRangeWithDate(QDateTime::currentDateTime());
}

_DayRange getWeekRangeWithDate(const QDateTime &date)
{
    const QDateTime first = weekStart(date);
    // The last day comes from calendar arithmetic, not from adding 6 to the number: the week of
    // Sunday 20240128 ends on 20240203.
    return {numberDate(first), numberDate(addDays(first, 6))};
}

_DayRange getWeekRange()
{
    return getWeekRangeWithDate(QDateTime::currentDateTime());
}

_DayRange getMonthRange()
{
    return getMonthRangeWithDate(QDateTime::currentDateTime());
}

_DayRange getMonthRangeWithDate(const QDateTime &date)
{
    // February 2024 gives 202402 * 100, so 20240200 to 20240231, which encloses the month's day
    // numbers without a look at its length.
    const quint64 base = static_cast<quint64>(numberMonth(date)) * 100;
    return {base, base + 31};
}

QString getDayStringWithNumber(quint64 number)
{
    return IcuDateFormatter::withStyles(IcuDateFormatter::Style::Medium, IcuDateFormatter::Style::None)
        .format(dateFromNumber(number));
}

QString dayString(const QDateTime &self)
{
    QString text = written(self, QStringLiteral("dd"));
    // At most one zero goes, and only in front: "05" becomes "5", "20" stays.
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

QString monthString(const QDateTime &self)
{
    return written(self, QStringLiteral("MMM"));
}

QString getYearStringWithDate(const QDateTime &date)
{
    return written(date, QStringLiteral("yyyy"));
}

QString getYearString()
{
    return getYearStringWithDate(QDateTime::currentDateTime());
}

QString getMonthString()
{
    return getMonthStringWithDate(QDateTime::currentDateTime());
}

QString getMonthStringWithDate(const QDateTime &date)
{
    return written(date, QStringLiteral("MMM YYYY"));
}

QString getWeekRangeStringWithDate(const QDateTime &date)
{
    const QDateTime first = weekStart(date);
    return QStringLiteral("%1 - %2").arg(written(first, QStringLiteral("MM")), written(addDays(first, 6), QStringLiteral("MM")));
}

QString getWeekRangeString()
{
    return getWeekRangeStringWithDate(QDateTime::currentDateTime());
}

} // namespace NSDate_number
