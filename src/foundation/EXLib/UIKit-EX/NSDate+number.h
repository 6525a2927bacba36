#pragma once

#include <QDateTime>
#include <QString>

// Gregorian parts of a date, day numbers written yyyymmdd, and the day ranges of the weather
// history screens. Instance operations take the date first.
namespace NSDate_number {

// First and last day, each as the decimal number yyyymmdd.
struct _DayRange {
    quint64 first = 0;
    quint64 last = 0;
};

int year(const QDateTime &self);
int month(const QDateTime &self);
int day(const QDateTime &self);
int hour(const QDateTime &self);
int minute(const QDateTime &self);
int second(const QDateTime &self);

// The year (month) raised by n, at midnight; a month past 12 carries into the year.
QDateTime addYears(const QDateTime &self, int years);
QDateTime addMonths(const QDateTime &self, int months);
QDateTime addDays(const QDateTime &self, int days);
// Midnight of the day yyyymmdd.
QDateTime dateFromNumber(quint64 number);
quint32 numberMonth(const QDateTime &self);
quint64 numberDate(const QDateTime &self);

// yyyy0000 to yyyy1231.
_DayRange getYearRangeWithDate(const QDateTime &date);
_DayRange getYearRange();
// The Sunday-to-Saturday week holding the date.
_DayRange getWeekRangeWithDate(const QDateTime &date);
_DayRange getWeekRange();
_DayRange getMonthRange();
// yyyymm00 to yyyymm31, whatever the month's length.
_DayRange getMonthRangeWithDate(const QDateTime &date);

// The day yyyymmdd in the medium date style.
QString getDayStringWithNumber(quint64 number);
// The day of the month without a leading zero.
QString dayString(const QDateTime &self);
// The short month name.
QString monthString(const QDateTime &self);
QString getYearStringWithDate(const QDateTime &date);
QString getYearString();
QString getMonthString();
// "MMM YYYY" in the current locale.
QString getMonthStringWithDate(const QDateTime &date);
// "MM - MM" of the first and last day of the date's Sunday-to-Saturday week.
QString getWeekRangeStringWithDate(const QDateTime &date);
QString getWeekRangeString();

} // namespace NSDate_number
