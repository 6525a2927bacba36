/*
 * Keeps one settable moment for the whole process, which the China-time readers take through now()
 * in place of the system time.
 */
#include "screens/VLWeather/WeatherClock.h"

#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"

namespace {
QDateTime &setMoment()
{
    // Starts null, thus invalid, so the system clock runs first.
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime WeatherClock::now()
{
    return setMoment().isValid() ? setMoment() : QDateTime::currentDateTime();
}

void WeatherClock::setNow(const QDateTime &moment)
{
    setMoment() = moment;
}

QDateTime WeatherClock::chinaNow()
{
    return NSDate_EX::localToChinaDate(now());
}

QString WeatherClock::chinaFullString(int hours)
{
    return NSDate_EX::localFullStringToChinaDate(hours, now());
}
