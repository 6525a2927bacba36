/*
 * Converts between QDateTime and ICU's millisecond time and does calendar arithmetic on it. Each
 * call builds a fresh ICU calendar from a locale and a zone, so nothing is shared between calls
 * and a changed default takes effect on the next one. Failures come back as null, 0 or an invalid
 * QDateTime.
 */
#include "foundation/EXLib/UIKit-EX/IcuDate.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace IcuDate {

namespace {

// The caller receives ownership; createInstance adopts the zone, so calendarAt must not delete it.
icu::TimeZone *makeZone(const char *zone)
{
    return zone ? icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)) : icu::TimeZone::createDefault();
}

// The calendar type travels as a locale keyword, which createInstance reads to choose the calendar
// class.
icu::Locale calendarLocale(const char *calendarType)
{
    icu::Locale locale = icu::Locale::getDefault();
    if (calendarType) {
        UErrorCode status = U_ZERO_ERROR;
        locale.setKeywordValue("calendar", calendarType, status);
    }
    return locale;
}

} // namespace

double toUDate(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch());
}

QDateTime fromUDate(double udate)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(udate));
}

std::unique_ptr<icu::Calendar> calendarAt(const QDateTime &date, const char *calendarType, const char *zone)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(makeZone(zone), calendarLocale(calendarType), status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(toUDate(date), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

int field(const QDateTime &date, UCalendarDateFields which, const char *calendarType)
{
    auto calendar = calendarAt(date, calendarType);
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar->get(which, status);
    // ICU numbers months from 0, so January's 0 becomes 1; fromParts does the reverse.
    return which == UCAL_MONTH ? value + 1 : value;
}

QDateTime add(const QDateTime &date, UCalendarDateFields which, int amount, const char *calendarType)
{
    auto calendar = calendarAt(date, calendarType);
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU pins the day when the target month is shorter: 31 January plus one month gives the last
    // day of February.
    calendar->add(which, amount, status);
    const UDate result = calendar->getTime(status);
    return U_SUCCESS(status) ? fromUDate(result) : QDateTime();
}

QDateTime fromParts(int year, int month, int day, int hour, int minute, int second, const char *calendarType)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::createDefault(), calendarLocale(calendarType), status));
    if (U_FAILURE(status) || !calendar)
        return {};
    // A new calendar holds the current time; without clearing, its milliseconds would leak into
    // the result.
    calendar->clear();
    calendar->setLenient(true);
    calendar->set(UCAL_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    const UDate result = calendar->getTime(status);
    return U_SUCCESS(status) ? fromUDate(result) : QDateTime();
}

int zoneOffsetSeconds(const QDateTime &date)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the date is GMT, not local time. Offsets are in milliseconds: 3600000
    // raw plus 3600000 daylight saving gives 7200 seconds.
    zone->getOffset(toUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

} // namespace IcuDate
