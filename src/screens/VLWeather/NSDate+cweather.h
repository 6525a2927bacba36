#pragma once

#include <QDateTime>
#include <QString>

// Date helpers of the weather texts. Dates are read in the device's locale and time zone unless
// said otherwise; texts that do not parse give a null QDateTime (or a null text).
namespace NSDate_cweather {

// Gregorian parts of a date in the device's zone; the weekday in calendar numbering (Sunday 1 to
// Saturday 7).
struct YMDWComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;
};

QDateTime dateFromRFC822(const QString &text);
// A text of the form "yyyy年MM月dd日".
QDateTime dateRS222FromString(const QString &text);
YMDWComponents dateYMDWCalendarComponents(const QDateTime &self);
// The parts of the date `days` × 86400 s later.
YMDWComponents addTimeIntervalToCurrent(const QDateTime &self, unsigned days);
QString MGetYear(const QDateTime &self);
// "%d月%d日(星期…)" of the "yyyy年MM月dd日" text `days` later; null when the text does not parse.
QString dateSSS2String(const QString &text, int days);
// With the format "yyyy-MM-dd HH:mm:ss".
QDateTime MDateFromString(const QString &text);
QDateTime MDateFromStringWithFormat(const QString &text, const QString &format);
// Monday 1 to Sunday 7.
int MWeekday(const QDateTime &self);

} // namespace NSDate_cweather
