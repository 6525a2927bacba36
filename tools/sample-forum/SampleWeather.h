#pragma once

#include <QByteArray>
#include <QDate>

// The sample forum's weather service: the live-conditions line and the forecast page of the
// authored fixtures (tests/data/weather), the page moved to the wanted dates.
namespace SampleWeather {

// What "/html/weather/<id>.shtml" answers. Stalling is a fault of the forum (SampleForum::setFault).
enum class ForecastMode {
    Today,             // the page of the current China date
    FirstDayYesterday, // the page of the day before
    NoDays,            // the page without any listed day
};
void setForecastMode(ForecastMode mode);
ForecastMode forecastMode();

// China's date now.
QDate chinaToday();
// The authored forecast page, every date in it moved so that its first day is `firstDay`;
// without days when `withDays` is false.
QByteArray forecastPage(const QDate &firstDay, bool withDays = true);
// The authored live answer, "var dataSK = {…}".
QByteArray liveAnswer();

} // namespace SampleWeather
