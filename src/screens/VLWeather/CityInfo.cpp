/*
 * Formats a city's key, names and area code as one unseparated text.
 */
#include "screens/VLWeather/CityInfo.h"

QString CityInfo::description() const
{
    return QStringLiteral("Key:%1").arg(m_mKey) + QStringLiteral("Name:%1").arg(m_mCityName)
           + QStringLiteral("EName:%1").arg(m_mCityPinYin) + QStringLiteral("ID:%1").arg(m_mZipID);
}
