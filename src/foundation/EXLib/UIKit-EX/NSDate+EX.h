#pragma once

#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"

#include <QDateTime>
#include <QString>

// Calendar parts, arithmetic, fixed formats, relative and display texts, RFC date texts and the
// wall clock of China (UTC+8, which the weather service writes its dates in). "Calendar" means
// the machine's current calendar and time zone unless the Gregorian calendar is named; formats
// are ICU patterns, read and written in the current locale unless one is named. Instance
// operations take the date first. Texts that do not match a format give a null QDateTime.
namespace NSDate_EX {

using Style = IcuDateFormatter::Style;

// YES when the date is not later than `date`.
bool expirationDate(const QDateTime &self, const QDateTime &date);
// YES when the date lies at least `seconds` in the past.
bool expirationDay(const QDateTime &self, double seconds);
// "yyyymmdd" of year, month and day.
QString getFormatYearMonthDay(const QDateTime &self);
// The number of weeks the date's month touches.
int getWeekNumOfMonth(const QDateTime &self);
// Steps of 7 days back from endOfWeek until one lands outside the date's year, that step counted.
int getWeekOfYear(const QDateTime &self);
QDateTime dateAfterDay(const QDateTime &self, int days);
QDateTime dateafterMonth(const QDateTime &self, int months);

int getDay(const QDateTime &self);
int getMonth(const QDateTime &self);
int getYear(const QDateTime &self);
int getHour(const QDateTime &self);
int getMinute(const QDateTime &self);
int getSecond(const QDateTime &self);
// The part of `date` (the receiver plays no part).
int getHour(const QDateTime &self, const QDateTime &date);
int getMinute(const QDateTime &self, const QDateTime &date);

// Whole calendar days from the date to now.
int daysAgo(const QDateTime &self);
// Whole 86400-second days from the start of the date's day to now.
int daysAgoAgainstMidnight(const QDateTime &self);
QString stringDaysAgo(const QDateTime &self);
// "Today", "Yesterday" or "%d days ago".
QString stringDaysAgoAgainstMidnight(const QDateTime &self, bool flag);
// Monday 1 to Sunday 7.
int weekday(const QDateTime &self);

QDateTime dateFromString(const QString &text);
QDateTime dateFromStringWithFormat(const QString &text, const QString &format);
QString stringFromDateWithFormat(const QDateTime &date, const QString &format);
QString stringFromDate(const QDateTime &date);
// Today: the time; within a week: the weekday; else month and day (and the year when it is not
// this year). With `prefixed`, "at …" or "on …".
QString stringForDisplayFromDatePrefixed(const QDateTime &date, bool prefixed);
QString stringForDisplayFromDate(const QDateTime &date);
QString stringWithFormat(const QDateTime &self, const QString &format);
QString string(const QDateTime &self);
QString stringWithDateStyle(const QDateTime &self, Style dateStyle, Style timeStyle);

QDateTime beginningOfWeek(const QDateTime &self);
QDateTime beginningOfDay(const QDateTime &self);
// Day 1 of the month, time of day kept.
QDateTime beginningOfMonth(const QDateTime &self);
QDateTime endOfMonth(const QDateTime &self);
// Forward to the week's seventh day, time of day kept.
QDateTime endOfWeek(const QDateTime &self);

QString dateFormatString();
QString timeFormatString();
QString timestampFormatString();
QString dbFormatString();
bool isLeapYear(unsigned year);
// 31 for any month outside 1 to 12 but the short ones.
int getDayCountOfaMonth(int month, int year);

// Now moved back by the machine zone's offset: read locally it shows the GMT wall clock.
QDateTime GMTNow();
QDateTime localDateFromGMTDate(const QDateTime &date);
QDateTime localDateToGMTDate(const QDateTime &date);
QDateTime weatherDateFrom(const QString &text);
QDateTime weatherDateTimeFrom(const QString &text);
QString chartDateString(const QDateTime &self);
QDateTime beforeOfDay(const QDateTime &self);
QDateTime daySetOffAt(const QDateTime &self, int days);
QString oilHistoryDateString(const QDateTime &self);
// The short stand-alone weekday name.
QString localWeekString(const QDateTime &self);
// Medium date and time styles: the weather screen's last-update text.
QString settingDateString(const QDateTime &self);
QDateTime dateFromSettingDateString(const QString &text);

// Gregorian arithmetic on year, month, day, hour and minute; seconds become zero.
QDateTime addTimeIntervalOfYear(const QDateTime &self, int years);
QDateTime addTimeIntervalOfMonth(const QDateTime &self, int months);
QDateTime addTimeIntervalOfDay(const QDateTime &self, int days);
QDateTime addTimeIntervalOfHour(const QDateTime &self, int hours);
QDateTime addTimeIntervalOfSecondes(const QDateTime &self, double seconds);

// Now shifted so that its calendar parts read in the machine's zone show the wall clock of UTC+8,
// also when the machine's zone changes its offset between now and that wall-clock time.
QDateTime localToChinaDate();
// "%d年%d月%d日" of China's (Gregorian) date.
QString localStringToChinaDate();
// "%d年%d月%d日 %d:00" of China's date and hour, `hours` later.
QString localFullStringToChinaDate(int hours);
// The same three for the moment `at` instead of now.
QDateTime localToChinaDate(const QDateTime &at);
QString localStringToChinaDate(const QDateTime &at);
QString localFullStringToChinaDate(int hours, const QDateTime &at);

// "yyyy-MM-dd HH:mm:ss Z" in UTC.
QDateTime dateFromRFC8821String(const QString &text);
QString RFC8821String(const QDateTime &self);
// "[EEE, ]dd MMM yyyy HH:mm[:ss] z" in the POSIX locale.
QDateTime dateFromRFC1123String(const QString &text);
// An RFC 3339 UTC text written in the short date and time styles; null when it does not match.
QString userVisibleDateTimeStringForRFC3339DateTimeString(const QDateTime &self, const QString &text);
// The same with two formatters made once for the process.
QString userVisibleDateTimeStringCatchForRFC3339DateTimeString(const QDateTime &self, const QString &text);

// The calendar date of the parts at midnight; month, day, minute and second count only when not
// zero (January, the 1st, 0); the hour is never set.
QDateTime DateFromYearWithMonthWithDayWithMinuteWithSecond(unsigned year, unsigned month, unsigned day,
                                                           unsigned minute, unsigned second);
QDateTime DateFromYearWithMonthWithDay(unsigned year, unsigned month, unsigned day);
// The day of year/month/day in the source calendar ("gregorian", "chinese", "buddhist", …), its
// parts in the target calendar stored where places are given, and that day answered. A Chinese
// year counts 1 to 60 in the present sixty-year cycle. Null for an unknown calendar.
QDateTime DateFromCalendarIdentifier(const QString &source, unsigned year, unsigned month, unsigned day,
                                     const QString &target, int *andYear, int *andMonth, int *andDay);

} // namespace NSDate_EX
