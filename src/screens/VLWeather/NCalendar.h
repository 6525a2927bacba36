#pragma once

#include <QString>

// The Chinese lunar month and day of a Gregorian date ("腊月三十"), from a packed table with one
// 32-bit entry per lunar year that begins in 1901 to 2099 (NCalendarTable, made by
// tools/lunar-table). An entry holds:
//   bits 0-4    the Gregorian day of month of the lunar new year
//   bits 5-6    its Gregorian month (1 January, 2 February)
//   bits 19-7   the lengths of the lunar months in order, the leap month in its place (bit 19 the
//               first month); set means 30 days, clear 29
//   bits 20-23  the number of the month the leap month follows; 0 for none
class NCalendar {
public:
    // Month name + "月" + day name; a leap month is written as its regular month. The empty text
    // for a date the table does not cover (before 19 February 1901, after 2099) or that does not
    // exist (month or day out of range).
    static QString nongForYear(unsigned year, unsigned month, unsigned day);
};
