/*
 * Converts between Celsius and Fahrenheit in the two free functions, which C2F and F2C call, and
 * supplies the unit signs as strings.
 */
#include "screens/VLWeather/CWUnit.h"

float CWCelsiusToFahrenheit(float celsius)
{
    return static_cast<float>(static_cast<double>(celsius) * 1.8 + 32.0);
}

// Subtracts 32 in float, then multiplies by 5/9 in double: 212 leaves 180, which gives 100.
float CWFahrenheitToCelsius(float fahrenheit)
{
    const float difference = fahrenheit - 32.0f;
    return static_cast<float>(static_cast<double>(difference) * 0.5555555555555556);
}

QString CWUnit::CWStringCUnit()
{
    return QStringLiteral("℃");
}

QString CWUnit::CWStringFUnit()
{
    return QStringLiteral("℉");
}

QString CWUnit::CWStringTransfer()
{
    return QStringLiteral("~");
}

QString CWUnit::CWCUnit()
{
    return CWStringCUnit();
}

QString CWUnit::CWFUnit()
{
    return CWStringFUnit();
}

QString CWUnit::CWTOString()
{
    return CWStringTransfer();
}

QString CWUnit::duFlag()
{
    return QStringLiteral("°");
}

float CWUnit::C2F(float celsius)
{
    return CWCelsiusToFahrenheit(celsius);
}

float CWUnit::F2C(float fahrenheit)
{
    return CWFahrenheitToCelsius(fahrenheit);
}
