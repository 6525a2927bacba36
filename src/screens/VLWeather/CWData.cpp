/*
 * Derives the Fahrenheit readings of a forecast day, prints the day as one line of text and moves
 * it to and from a keyed archive. Celsius is the only stored scale, so the Fahrenheit values are
 * computed at each call and are not archived.
 */
#include "screens/VLWeather/CWData.h"

#include "screens/VLWeather/CWUnit.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

float CWData::fLowTempf() const
{
    return CWUnit::C2F(m_fLowTemp);
}

float CWData::fHighTempf() const
{
    return CWUnit::C2F(m_fHighTemp);
}

QString CWData::description() const
{
    // The numbers fill %1 to %3 one by one; the six texts go in together, so a percent sign inside
    // a weather text is not taken for a marker.
    return QStringLiteral("Day-Start...:%1 low:%2 high:%3 am:%4 %5 %6 pm:%7 %8 %9 CWDATA-END!!!")
        .arg(m_dOffset)
        .arg(m_fLowTemp)
        .arg(m_fHighTemp)
        .arg(m_strAMWeather, m_strAMfx, m_strAMfl, m_strPMWeather, m_strPMfx, m_strPMfl);
}

void CWData::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeInt32(m_dOffset, QStringLiteral("dOffset"));
    coder.encodeFloat(m_fLowTemp, QStringLiteral("fLowTemp"));
    coder.encodeFloat(m_fHighTemp, QStringLiteral("fHighTemp"));
    coder.encodeObject(m_strAMWeather, QStringLiteral("strAMWeather"));
    coder.encodeObject(m_strPMWeather, QStringLiteral("strPMWeather"));
    coder.encodeObject(m_strAMfx, QStringLiteral("strAMfx"));
    coder.encodeObject(m_strPMfx, QStringLiteral("strPMfx"));
    coder.encodeObject(m_strAMfl, QStringLiteral("strAMfl"));
    coder.encodeObject(m_strPMfl, QStringLiteral("strPMfl"));
}

// The keys must stay the same as in encodeWithCoder, or values already archived are no longer
// found.
void CWData::initWithCoder(KeyedUnarchiver &coder)
{
    m_dOffset = coder.decodeInt32ForKey(QStringLiteral("dOffset"));
    m_fLowTemp = coder.decodeFloatForKey(QStringLiteral("fLowTemp"));
    m_fHighTemp = coder.decodeFloatForKey(QStringLiteral("fHighTemp"));
    m_strAMWeather = coder.decodeStringForKey(QStringLiteral("strAMWeather"));
    m_strPMWeather = coder.decodeStringForKey(QStringLiteral("strPMWeather"));
    m_strAMfx = coder.decodeStringForKey(QStringLiteral("strAMfx"));
    m_strPMfx = coder.decodeStringForKey(QStringLiteral("strPMfx"));
    m_strAMfl = coder.decodeStringForKey(QStringLiteral("strAMfl"));
    m_strPMfl = coder.decodeStringForKey(QStringLiteral("strPMfl"));
}
