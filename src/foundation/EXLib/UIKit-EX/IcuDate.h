#pragma once

#include <QDateTime>
#include <QString>

#include <unicode/ucal.h>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

// Calendar arithmetic through ICU. Without a stated calendar or zone, the machine's current ones
// are used (ICU reads them from the environment: LANG/LC_ALL and TZ). Patterns and styles: see
// IcuDateFormatter.
namespace IcuDate {

double toUDate(const QDateTime &date);
QDateTime fromUDate(double udate);

// A calendar set to the date: `calendarType` null for the current locale's calendar, else an ICU
// calendar type ("gregorian", "chinese", …); `zone` null for the machine's zone. Null when ICU
// refuses the calendar type.
std::unique_ptr<icu::Calendar> calendarAt(const QDateTime &date, const char *calendarType = nullptr,
                                          const char *zone = nullptr);
// One field of the date in the current calendar (months count from 1).
int field(const QDateTime &date, UCalendarDateFields which, const char *calendarType = nullptr);
// The date with `amount` of the field added by the current calendar's rules.
QDateTime add(const QDateTime &date, UCalendarDateFields which, int amount, const char *calendarType = nullptr);
// The calendar's date of the parts (months from 1) in the machine's zone; out-of-range parts are
// carried over (31 February is 3 March in a common year).
QDateTime fromParts(int year, int month, int day, int hour, int minute, int second, const char *calendarType = nullptr);

// The machine zone's offset from GMT at the date, in seconds.
int zoneOffsetSeconds(const QDateTime &date);

} // namespace IcuDate
