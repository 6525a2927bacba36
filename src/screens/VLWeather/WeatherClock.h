#pragma once

#include <QDateTime>

// The one clock of the weather code: every reading of "now" (China time, the day flag, the live
// link's cache breaker) goes through it. It runs with the system clock unless a moment is set.
class WeatherClock {
public:
    // The set moment, or the system time.
    static QDateTime now();
    // A null moment returns the clock to the system time.
    static void setNow(const QDateTime &moment);

    // Now shifted so that its parts read in the device's zone show China's wall clock (UTC+8).
    static QDateTime chinaNow();
    // "%d年%d月%d日 %d:00" of China's date and hour, `hours` later.
    static QString chinaFullString(int hours);
};
