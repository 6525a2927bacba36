/*
 * Reads, shifts, compares and formats dates, with the small part, step and format functions
 * serving as building blocks for the rest. Calendar work goes through IcuDate and text through
 * IcuDateFormatter, while steps of a fixed number of seconds use QDateTime directly; the two kinds
 * of step can differ when the clocks change. Functions that depend on the present moment take it
 * from now(). The one state kept between calls is the pair of RFC 3339 formatters, used under a
 * lock.
 */
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"

#include "foundation/EXLib/UIKit-EX/IcuDate.h"

#include <unicode/calendar.h>

#include <QMutex>

#include <cmath>
#include <cstring>

namespace NSDate_EX {

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kChinaOffsetSeconds = 8 * 3600;
// Named wherever the result must not follow the machine's own calendar, in which the year may be
// counted differently.
const char kGregorian[] = "gregorian";

QDateTime now()
{
    return QDateTime::currentDateTime();
}

// The parts the Gregorian month arithmetic keeps; seconds are dropped.
struct GregorianParts {
    int year, month, day, hour, minute;
};

GregorianParts gregorianParts(const QDateTime &date)
{
    return {IcuDate::field(date, UCAL_YEAR, kGregorian), IcuDate::field(date, UCAL_MONTH, kGregorian),
            IcuDate::field(date, UCAL_DATE, kGregorian), IcuDate::field(date, UCAL_HOUR_OF_DAY, kGregorian),
            IcuDate::field(date, UCAL_MINUTE, kGregorian)};
}

// Cached formatters of the RFC 3339 reader; ICU formatters are not for two threads at once.
struct Rfc3339Cache {
    QMutex mutex;
    IcuDateFormatter reader;
    IcuDateFormatter writer;
};

// Takes the formatters from outside so that the cached and the uncached entry points share the
// same steps. A text that does not parse gives a null string.
QString rfc3339ToUserVisible(const IcuDateFormatter &reader, const IcuDateFormatter &writer, const QString &text)
{
    const QDateTime date = reader.parse(text);
    return date.isValid() ? writer.format(date) : QString();
}

IcuDateFormatter rfc3339Reader()
{
    // The quoted 'Z' is matched as a plain letter and sets no zone, so the zone has to come from
    // the "GMT" argument. Texts with a numeric offset or fractions of a second are outside this
    // pattern.
    return IcuDateFormatter::withPattern(QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'"), "en_US_POSIX", "GMT");
}

// A UTC-specified date whose date() and time() are the wall clock of UTC+8 at the moment.
QDateTime chinaWallClock(const QDateTime &at)
{
    // 20:30 UTC on 1 May becomes 04:30 on 2 May. The result lies eight hours past the real moment,
    // so use its parts and do not compare it with other dates.
    return at.toUTC().addSecs(kChinaOffsetSeconds);
}

} // namespace

bool expirationDate(const QDateTime &self, const QDateTime &date)
{
    return self <= date;
}

bool expirationDay(const QDateTime &self, double seconds)
{
    // At 12:00 with 3600 seconds the limit is 11:00: a date of 11:00 answers true, one of 11:01
    // false.
    return expirationDate(self, addTimeIntervalOfSecondes(now(), -seconds));
}

QString getFormatYearMonthDay(const QDateTime &self)
{
    // Month and day are padded, so 7 March 2024 gives "20240307" and texts of four-digit years
    // sort by date.
    return QString::asprintf("%d%02d%02d", getYear(self), getMonth(self), getDay(self));
}

int getWeekNumOfMonth(const QDateTime &self)
{
    // Counts both end weeks. In May 2024 the first day's week ends on 4 May and the last day's on
    // 1 June, four steps apart, so the answer is 5.
    return getWeekOfYear(endOfMonth(self)) - getWeekOfYear(beginningOfMonth(self)) + 1;
}

// 10 January 2024 has its week end on the 13th; the steps land on 6 January and 30 December, so
// the answer is 2.
int getWeekOfYear(const QDateTime &self)
{
    const int year = getYear(self);
    QDateTime step = endOfWeek(self);
    int count = 0;
    // A year has at most 54 week ends; the bound only guards against a broken calendar.
    while (count < 60) {
        // Stepping before testing matters in late December, when the first week end already lies
        // in the next year: a test up front would end the count at once. 31 December 2024 starts
        // from 4 January 2025 and gives 53.
        step = dateAfterDay(step, -7);
        ++count;
        if (getYear(step) != year)
            break;
    }
    return count;
}

QDateTime dateAfterDay(const QDateTime &self, int days)
{
    return IcuDate::add(self, UCAL_DATE, days);
}

QDateTime dateafterMonth(const QDateTime &self, int months)
{
    return IcuDate::add(self, UCAL_MONTH, months);
}

int getDay(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_DATE);
}

int getMonth(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_MONTH);
}

int getYear(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_YEAR);
}

int getHour(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_HOUR_OF_DAY);
}

int getMinute(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_MINUTE);
}

int getSecond(const QDateTime &self)
{
    return IcuDate::field(self, UCAL_SECOND);
}

int getHour(const QDateTime &, const QDateTime &date)
{
    return getHour(date);
}

int getMinute(const QDateTime &, const QDateTime &date)
{
    return getMinute(date);
}

// Counts full days between the two moments, so 23:00 yesterday seen at 01:00 today is 0 days ago.
// A failure also gives 0, which the text functions show as "Today".
int daysAgo(const QDateTime &self)
{
    auto calendar = IcuDate::calendarAt(self);
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int days = calendar->fieldDifference(IcuDate::toUDate(now()), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

int daysAgoAgainstMidnight(const QDateTime &self)
{
    // Writing the date without its time and reading it back gives the start of that day. 23:00
    // yesterday seen at 01:00 today is then 25 hours from its midnight, which makes 1 day.
    const QDateTime midnight = dateFromStringWithFormat(stringWithFormat(self, dateFormatString()), dateFormatString());
    if (!midnight.isValid())
        return 0;
    return static_cast<int>(midnight.secsTo(now()) / kSecondsPerDay);
}

QString stringDaysAgo(const QDateTime &self)
{
    return stringDaysAgoAgainstMidnight(self, true);
}

QString stringDaysAgoAgainstMidnight(const QDateTime &self, bool flag)
{
    const int days = flag ? daysAgoAgainstMidnight(self) : daysAgo(self);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    return QString::asprintf("%d days ago", days);
}

int weekday(const QDateTime &self)
{
    const int calendarWeekday = IcuDate::field(self, UCAL_DAY_OF_WEEK);
    // ICU counts from Sunday as 1, so Monday's 2 becomes 1, Saturday's 7 becomes 6, and Sunday is
    // moved to the end.
    return calendarWeekday == UCAL_SUNDAY ? 7 : calendarWeekday - 1;
}

QDateTime dateFromString(const QString &text)
{
    return dateFromStringWithFormat(text, dbFormatString());
}

QDateTime dateFromStringWithFormat(const QString &text, const QString &format)
{
    return IcuDateFormatter::withPattern(format).parse(text);
}

QString stringFromDateWithFormat(const QDateTime &date, const QString &format)
{
    return stringWithFormat(date, format);
}

QString stringFromDate(const QDateTime &date)
{
    return string(date);
}

QString stringForDisplayFromDatePrefixed(const QDateTime &date, bool prefixed)
{
    // The clock is read once, so all the comparisons below refer to the same moment.
    const QDateTime current = now();
    const QDateTime midnight = beginningOfDay(current);
    QString format;
    if (date > midnight) {
        // Words in single quotes are literal text in an ICU pattern; unquoted, the "a" of "at"
        // would be read as the AM/PM field.
        format = prefixed ? QStringLiteral("'at' h:mm a") : QStringLiteral("h:mm a");
    } else {
        // The week is tested before the year, so on 2 January a date of 30 December shows its
        // weekday and not the year.
        if (date > current.addSecs(-7 * kSecondsPerDay))
            format = QStringLiteral("EEEE");
        else if (getYear(date) < getYear(current))
            format = QStringLiteral("MMM d, yyyy");
        else
            format = QStringLiteral("MMM d");
        if (prefixed)
            format.prepend(QStringLiteral("'on' "));
    }
    return stringWithFormat(date, format);
}

QString stringForDisplayFromDate(const QDateTime &date)
{
    return stringForDisplayFromDatePrefixed(date, false);
}

QString stringWithFormat(const QDateTime &self, const QString &format)
{
    return IcuDateFormatter::withPattern(format).format(self);
}

QString string(const QDateTime &self)
{
    return stringWithFormat(self, dbFormatString());
}

QString stringWithDateStyle(const QDateTime &self, Style dateStyle, Style timeStyle)
{
    return IcuDateFormatter::withStyles(dateStyle, timeStyle).format(self);
}

QDateTime beginningOfWeek(const QDateTime &self)
{
    auto calendar = IcuDate::calendarAt(self);
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Days since the locale's first weekday. With weeks starting on Monday (2), a Sunday (1) gives
    // (1 - 2 + 7) % 7 = 6; the added 7 keeps the remainder from going negative. The weekday is
    // read before the calendar is changed.
    const int back = (calendar->get(UCAL_DAY_OF_WEEK, status) - calendar->getFirstDayOfWeek(status) + 7) % 7;
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    calendar->add(UCAL_DATE, -back, status);
    const UDate start = calendar->getTime(status);
    // ICU calls do nothing once the status holds a failure, so this one check covers all the calls
    // above.
    return U_SUCCESS(status) ? IcuDate::fromUDate(start) : QDateTime();
}

QDateTime beginningOfDay(const QDateTime &self)
{
    auto calendar = IcuDate::calendarAt(self);
    if (!calendar)
        return {};
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate start = calendar->getTime(status);
    return U_SUCCESS(status) ? IcuDate::fromUDate(start) : QDateTime();
}

QDateTime beginningOfMonth(const QDateTime &self)
{
    // On the 17th this steps by -16 days.
    return dateAfterDay(self, 1 - getDay(self));
}

QDateTime endOfMonth(const QDateTime &self)
{
    // Going to day 1 first means that the month step can not meet a day the next month lacks: 31
    // January goes to 1 January, 1 February and back to 31 January.
    return dateAfterDay(dateafterMonth(beginningOfMonth(self), 1), -1);
}

QDateTime endOfWeek(const QDateTime &self)
{
    // The seventh day is Saturday in ICU's numbering, whatever the locale's first weekday: Sunday
    // moves 6 days on, Saturday stays. beginningOfWeek follows the locale instead.
    return dateAfterDay(self, 7 - IcuDate::field(self, UCAL_DAY_OF_WEEK));
}

QString dateFormatString()
{
    return QStringLiteral("yyyy-MM-dd");
}

QString timeFormatString()
{
    return QStringLiteral("HH:mm:ss");
}

QString timestampFormatString()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString dbFormatString()
{
    return timestampFormatString();
}

bool isLeapYear(unsigned year)
{
    // 2000 is a leap year by the first test; 1900 fails both.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int getDayCountOfaMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(static_cast<unsigned>(year)) ? 29 : 28;
    default:
        return 31;
    }
}

// In a UTC+2 zone at 14:00 the result reads 12:00 locally. It is a different moment from now, so
// it suits display and not the measuring of time.
QDateTime GMTNow()
{
    const QDateTime current = now();
    return current.addSecs(-IcuDate::zoneOffsetSeconds(current));
}

QDateTime localDateFromGMTDate(const QDateTime &date)
{
    // The offset is the one in force at the date passed in. localDateToGMTDate therefore undoes
    // this shift as long as both dates have the same offset.
    return date.addSecs(IcuDate::zoneOffsetSeconds(date));
}

QDateTime localDateToGMTDate(const QDateTime &date)
{
    return date.addSecs(-IcuDate::zoneOffsetSeconds(date));
}

QDateTime weatherDateFrom(const QString &text)
{
    return dateFromStringWithFormat(text, QStringLiteral("MM/dd/yyyy h:mm a"));
}

QDateTime weatherDateTimeFrom(const QString &text)
{
    // The text names no day, so just the hour and minute of the result carry meaning.
    return dateFromStringWithFormat(text, QStringLiteral("h:mm a"));
}

QString chartDateString(const QDateTime &self)
{
    return stringWithFormat(self, QStringLiteral("MMM d"));
}

QDateTime beforeOfDay(const QDateTime &self)
{
    return self.addSecs(-kSecondsPerDay);
}

QDateTime daySetOffAt(const QDateTime &self, int days)
{
    // Widened before multiplying, since more than 24855 days would overflow an int of seconds.
    // These are fixed 86400-second days: across a clock change the local hour moves, which is
    // where this differs from dateAfterDay.
    return self.addSecs(static_cast<qint64>(days) * kSecondsPerDay);
}

QString oilHistoryDateString(const QDateTime &self)
{
    return stringWithDateStyle(self, Style::Medium, Style::None);
}

QString localWeekString(const QDateTime &self)
{
    return stringWithFormat(self, QStringLiteral("ccc"));
}

QString settingDateString(const QDateTime &self)
{
    return stringWithDateStyle(self, Style::Medium, Style::Medium);
}

QDateTime dateFromSettingDateString(const QString &text)
{
    // Reads what settingDateString writes, so the styles of the two must change together.
    return IcuDateFormatter::withStyles(Style::Medium, Style::Medium).parse(text);
}

QDateTime addTimeIntervalOfYear(const QDateTime &self, int years)
{
    const GregorianParts p = gregorianParts(self);
    // The month and day are passed on as they are; the year is the one part that changes.
    return IcuDate::fromParts(p.year + years, p.month, p.day, p.hour, p.minute, 0, kGregorian);
}

QDateTime addTimeIntervalOfMonth(const QDateTime &self, int months)
{
    GregorianParts p = gregorianParts(self);
    p.month += months;
    // One carry brings sums of 13 to 24 back into range: November plus 3 is 14, which becomes
    // February of the next year.
    if (p.month > 12) {
        p.month -= 12;
        p.year += 1;
    }
    return IcuDate::fromParts(p.year, p.month, p.day, p.hour, p.minute, 0, kGregorian);
}

QDateTime addTimeIntervalOfDay(const QDateTime &self, int days)
{
    return IcuDate::add(self, UCAL_DATE, days, kGregorian);
}

QDateTime addTimeIntervalOfHour(const QDateTime &self, int hours)
{
    return IcuDate::add(self, UCAL_HOUR_OF_DAY, hours, kGregorian);
}

QDateTime addTimeIntervalOfSecondes(const QDateTime &self, double seconds)
{
    // Rounded to the nearest millisecond, not cut: 1.2346 seconds add 1235 ms.
    return self.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

QDateTime localToChinaDate()
{
    return localToChinaDate(now());
}

QString localStringToChinaDate()
{
    return localStringToChinaDate(now());
}

QString localFullStringToChinaDate(int hours)
{
    return localFullStringToChinaDate(hours, now());
}

QDateTime localToChinaDate(const QDateTime &at)
{
    // The local date of China's wall-clock parts: shifting by today's offset alone would be an hour
    // off whenever the machine's zone moves its clocks in between.
    const QDateTime wall = chinaWallClock(at);
    const QDate day = wall.date();
    const QTime time = wall.time();
    // At 10:00 in a UTC+2 zone China's clock shows 16:00, so the result reads 16:00 locally.
    const QDateTime local = IcuDate::fromParts(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                               time.second(), kGregorian);
    // fromParts was given whole seconds, so the milliseconds are put back here.
    return local.addMSecs(time.msec());
}

QString localStringToChinaDate(const QDateTime &at)
{
    const QDate day = chinaWallClock(at).date();
    // Month and day are not padded: 5 March 2024 gives "2024年3月5日".
    return QString::asprintf("%d年%d月%d日", day.year(), day.month(), day.day());
}

QString localFullStringToChinaDate(int hours, const QDateTime &at)
{
    // Adding the hours before taking the parts lets day, month and year roll over: 23:40 on 31
    // December plus 2 hours gives 1 January of the next year, "1:00", the minutes being dropped.
    const QDateTime wall = chinaWallClock(at).addSecs(static_cast<qint64>(hours) * 3600);
    return QString::asprintf("%d年%d月%d日 %d:00", wall.date().year(), wall.date().month(), wall.date().day(),
                             wall.time().hour());
}

QDateTime dateFromRFC8821String(const QString &text)
{
    // The offset written in the text decides the moment when reading; the UTC zone matters for the
    // writing side, which then ends in "+0000".
    return IcuDateFormatter::withPattern(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"), nullptr, "UTC").parse(text);
}

QString RFC8821String(const QDateTime &self)
{
    return IcuDateFormatter::withPattern(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"), nullptr, "UTC").format(self);
}

QDateTime dateFromRFC1123String(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The pattern is fitted to the text: a comma brings in the weekday, two colons the seconds.
    // "Tue, 07 May 2024 10:15 GMT" is read with "EEE, dd MMM yyyy HH:mm z".
    const QString weekdayPart = text.contains(QLatin1Char(',')) ? QStringLiteral("EEE, ") : QString();
    const QString secondsPart = text.count(QLatin1Char(':')) == 2 ? QStringLiteral(":ss") : QString();
    const QString format = QStringLiteral("%1dd MMM yyyy HH:mm%2 z").arg(weekdayPart, secondsPart);
    // The fixed locale is needed because the month and weekday names are English on every machine.
    return IcuDateFormatter::withPattern(format, "en_US_POSIX").parse(text);
}

QString userVisibleDateTimeStringForRFC3339DateTimeString(const QDateTime &, const QString &text)
{
    return rfc3339ToUserVisible(rfc3339Reader(), IcuDateFormatter::withStyles(Style::Short, Style::Short), text);
}

QString userVisibleDateTimeStringCatchForRFC3339DateTimeString(const QDateTime &, const QString &text)
{
    // A static local is initialised once even when several threads arrive together, so the lock is
    // needed just for using the formatters.
    static Rfc3339Cache *cache = [] {
        auto *made = new Rfc3339Cache;   // kept for the life of the process
        made->reader = rfc3339Reader();
        made->writer = IcuDateFormatter::withStyles(Style::Short, Style::Short);
        return made;
    }();
    // Held until the return, so it covers both the reading and the writing.
    QMutexLocker locker(&cache->mutex);
    return rfc3339ToUserVisible(cache->reader, cache->writer, text);
}

QDateTime DateFromYearWithMonthWithDayWithMinuteWithSecond(unsigned year, unsigned month, unsigned day,
                                                           unsigned minute, unsigned second)
{
    // Zero means "not given": 2024, 0, 15 is 15 January 2024. fromParts counts months and days
    // from 1, so a zero can not be passed through.
    return IcuDate::fromParts(static_cast<int>(year), month ? static_cast<int>(month) : 1,
                              day ? static_cast<int>(day) : 1, 0, static_cast<int>(minute), static_cast<int>(second));
}

QDateTime DateFromYearWithMonthWithDay(unsigned year, unsigned month, unsigned day)
{
    return DateFromYearWithMonthWithDayWithMinuteWithSecond(year, month, day, 0, 0);
}

QDateTime DateFromCalendarIdentifier(const QString &source, unsigned year, unsigned month, unsigned day,
                                     const QString &target, int *andYear, int *andMonth, int *andDay)
{
    // Named variables keep the bytes alive for the pointers used in the calls and comparisons
    // below.
    const QByteArray sourceType = source.toLatin1();
    const QByteArray targetType = target.toLatin1();
    const QDateTime current = now();
    auto from = IcuDate::calendarAt(current, sourceType.constData());
    auto to = IcuDate::calendarAt(current, targetType.constData());
    // ICU falls back to the locale's calendar for a type it does not know.
    if (!from || !to || std::strcmp(from->getType(), sourceType.constData()) != 0
        || std::strcmp(to->getType(), targetType.constData()) != 0)
        return {};

    UErrorCode status = U_ZERO_ERROR;
    // Years of the sixty-year cycle (and of Japanese eras) count within the present era.
    const int era = from->get(UCAL_ERA, status);
    // Drops the current date and time of day, so the parts set below resolve to midnight. The era
    // had to be read before this, because clearing removes it too.
    from->clear();
    from->set(UCAL_ERA, era);
    from->set(UCAL_YEAR, static_cast<int>(year));
    // ICU numbers months from 0, so May goes in as 4; the target month gets its 1 back below.
    from->set(UCAL_MONTH, static_cast<int>(month) - 1);
    from->set(UCAL_DATE, static_cast<int>(day));
    const UDate instant = from->getTime(status);
    // Both calendars now stand at the same instant, and reading the target's parts does the
    // conversion: Gregorian 2024 comes out as Buddhist 2567.
    to->setTime(instant, status);
    const int targetYear = to->get(UCAL_YEAR, status);
    const int targetMonth = to->get(UCAL_MONTH, status) + 1;
    const int targetDay = to->get(UCAL_DATE, status);
    // Checked before the results are stored, so on failure the caller's variables keep their
    // values.
    if (U_FAILURE(status))
        return {};
    if (andYear)
        *andYear = targetYear;
    if (andMonth)
        *andMonth = targetMonth;
    if (andDay)
        *andDay = targetDay;
    return IcuDate::fromUDate(instant);
}

} // namespace NSDate_EX
