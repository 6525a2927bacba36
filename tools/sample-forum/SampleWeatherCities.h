#pragma once

#include <QString>

// Synthetic city ids for which the sample weather service answers wrongly on purpose; every other
// all-digit id gets the authored live line and forecast page.
namespace SampleWeatherCities {

// The live page holds no "dataSK" assignment.
inline QString liveWithoutDataSK() { return QStringLiteral("900000901"); }
// The forecast answer is a JSON array instead of a page.
inline QString forecastJsonArray() { return QStringLiteral("900000902"); }
// The forecast answer is empty: no page at all.
inline QString forecastUnreadable() { return QStringLiteral("900000903"); }

} // namespace SampleWeatherCities
