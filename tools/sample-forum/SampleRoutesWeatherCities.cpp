#include "SampleForum.h"
#include "SampleWeatherCities.h"

// Answers of the weather service that a city store must cope with, each for one synthetic city id
// (registered after the service's general routes, so they win for these ids).
void registerSampleForumWeatherCitiesRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("d1.weather.test"),
                   QStringLiteral("/sk_2d/%1.html").arg(SampleWeatherCities::liveWithoutDataSK()),
                   [](const SampleRequest &) {
                       return SampleResponse::bytes(QByteArrayLiteral("var dataNone = {\"temp\":\"12\"}\n"),
                                                    QByteArrayLiteral("text/html; charset=utf-8"));
                   });
    forum.addRoute(QStringLiteral("www.weather.test"),
                   QStringLiteral("/html/weather/%1.shtml").arg(SampleWeatherCities::forecastJsonArray()),
                   [](const SampleRequest &) {
                       return SampleResponse::bytes(QByteArrayLiteral("[{\"cityid\":\"900000902\",\"temp1\":\"12\"}]"),
                                                    QByteArrayLiteral("application/json"));
                   });
    forum.addRoute(QStringLiteral("www.weather.test"),
                   QStringLiteral("/html/weather/%1.shtml").arg(SampleWeatherCities::forecastUnreadable()),
                   [](const SampleRequest &) {
                       return SampleResponse::bytes(QByteArray(), QByteArrayLiteral("text/html; charset=utf-8"));
                   });
}
