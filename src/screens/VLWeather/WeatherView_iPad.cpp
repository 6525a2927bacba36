/*
 * Replaces the page type and page count of WeatherView for the iPad; loading by name is its own,
 * while redrawing and paging stay with the base class.
 */
#include "screens/VLWeather/WeatherView_iPad.h"

#include "screens/VLWeather/CellPage_iPad.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<WeatherView_iPad>(QStringLiteral("WeatherView_iPad"));
    return true;
}();
} // namespace

WeatherView_iPad::WeatherView_iPad(QWidget *parent)
    : WeatherView(parent)
{
    Q_UNUSED(registered)
}

WeatherView_iPad *WeatherView_iPad::loadFromNib()
{
    return qobject_cast<WeatherView_iPad *>(UiLoader::loadNib(QStringLiteral("WeatherView_iPad"), QStringLiteral("WeatherView_iPad")));
}

// Reached through the base class's pageViewForVLScrollView().
VLScrollPageViewProtocol *WeatherView_iPad::newPage()
{
    return CellPage_iPad::loadFromNib();
}
