/*
 * Parses the weather feed's date texts and derives calendar parts, weekdays and day labels from
 * them. Parsing goes through ICU formatters, and an unreadable text comes out as an invalid date
 * that callers must test. Two weekday numberings are in use: the parts structure starts the week
 * on Sunday, the Chinese names on Monday, and mondayFirst converts between them.
 */
#include "screens/VLWeather/NSDate+cweather.h"

#include "foundation/EXLib/UIKit-EX/IcuDate.h"
#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"
#include "screens/VLWeather/NSDateFormatter+RFC822.h"
#include "screens/VLWeather/NSString+cweather.h"

namespace {

// The calendar's Sunday 1 … Saturday 7 as Monday 1 … Sunday 7.
int mondayFirst(int calendarWeekday)
{
    return calendarWeekday == 1 ? 7 : calendarWeekday - 1;
}

const QString kChineseDayFormat = QStringLiteral("yyyy年MM月dd日");

} // namespace

namespace NSDate_cweather {

QDateTime dateFromRFC822(const QString &text)
{
    return NSDateFormatter_RFC822::rfc822Formatter().parse(text);
}

QDateTime dateRS222FromString(const QString &text)
{
    if (text.isNull())
        return {};
    return IcuDateFormatter::withPattern(kChineseDayFormat).parse(text);
}

YMDWComponents dateYMDWCalendarComponents(const QDateTime &self)
{
    YMDWComponents parts;
    if (!self.isValid())
        return parts;
    const QDate day = self.toLocalTime().date();
    parts.year = day.year();
    parts.month = day.month();
    parts.day = day.day();
    // Qt counts Monday 1 to Sunday 7, so Sunday becomes 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    parts.weekday = day.dayOfWeek() % 7 + 1;
    return parts;
}

YMDWComponents addTimeIntervalToCurrent(const QDateTime &self, unsigned days)
{
    return dateYMDWCalendarComponents(self.addSecs(static_cast<qint64>(days) * 86400));
}

QString MGetYear(const QDateTime &self)
{
    return QString::number(IcuDate::field(self, UCAL_YEAR));
}

// The day is added on the calendar, so month ends and leap days carry over: "2024年02月28日" with 2
// days gives "3月1日(星期五)".
QString dateSSS2String(const QString &text, int days)
{
    const QDateTime date = dateRS222FromString(text);
    if (!date.isValid())
        return QString();
    const YMDWComponents parts = dateYMDWCalendarComponents(IcuDate::add(date, UCAL_DATE, days, "gregorian"));
    return QStringLiteral("%1月%2日(%3)")
        .arg(parts.month)
        .arg(parts.day)
        .arg(NSString_cweather::stringCHWeekFromInt(mondayFirst(parts.weekday)));
}

QDateTime MDateFromString(const QString &text)
{
    return MDateFromStringWithFormat(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime MDateFromStringWithFormat(const QString &text, const QString &format)
{
    return IcuDateFormatter::withPattern(format).parse(text);
}

int MWeekday(const QDateTime &self)
{
    return mondayFirst(IcuDate::field(self, UCAL_DAY_OF_WEEK));
}

} // namespace NSDate_cweather
