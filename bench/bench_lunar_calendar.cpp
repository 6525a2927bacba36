// Times the lunar text of every day from 19 February 1901 to 31 December 2099 through the packed
// table and through ICU's Chinese calendar, and prints the ratio (ours ÷ ICU's).
#include "screens/VLWeather/NCalendar.h"

#include <QDate>
#include <QElapsedTimer>
#include <QVector>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>

int main()
{
    // The dates are gathered before a clock starts, so stepping through the calendar is charged to
    // neither side.
    QVector<QDate> dates;
    for (QDate date(1901, 2, 19); date <= QDate(2099, 12, 31); date = date.addDays(1))
        dates.append(date);

    QElapsedTimer timer;
    // Both loops add to this sum and it is printed at the end, which keeps the conversions from
    // being optimised away. It does not compare the two results.
    qint64 checksum = 0;
    timer.start();
    for (const QDate &date : dates)
        checksum += NCalendar::nongForYear(date.year(), date.month(), date.day()).size();
    const qint64 ours = timer.nsecsElapsed();

    // ICU calls do nothing once the status holds a failure, so one check after both creations
    // covers the pair.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> gregorian(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("en@calendar=gregorian"), status));
    std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("zh@calendar=chinese"), status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU has no Chinese calendar\n");
        return 1;
    }
    timer.restart();
    for (const QDate &date : dates) {
        gregorian->clear();
        // ICU counts months from 0, so February goes in as 1. Noon keeps the instant well inside
        // the day.
        gregorian->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
        chinese->setTime(gregorian->getTime(status), status);
        checksum += chinese->get(UCAL_MONTH, status) + chinese->get(UCAL_DATE, status);
    }
    const qint64 icu = timer.nsecsElapsed();

    // Nanoseconds divided by 1e6 give milliseconds for the whole run; a ratio below 1 means the
    // table is faster.
    std::printf("lunar calendar: %lld dates, ours %.2f ms, ICU %.2f ms, ratio %.4f (checksum %lld)\n",
                static_cast<long long>(dates.size()), ours / 1e6, icu / 1e6, double(ours) / double(icu),
                static_cast<long long>(checksum));
    return 0;
}
