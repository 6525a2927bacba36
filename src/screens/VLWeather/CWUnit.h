#pragma once

#include <QString>

// Temperature conversion as the weather texts do it: in float, so that 120 °C is 248 °F and
// -127 °C is -196.6 °F.
float CWCelsiusToFahrenheit(float celsius);
float CWFahrenheitToCelsius(float fahrenheit);

// The unit signs of the weather texts and the two conversions.
class CWUnit {
public:
    static QString CWStringCUnit();    // "℃"
    static QString CWStringFUnit();    // "℉"
    static QString CWStringTransfer(); // "~"
    static QString CWCUnit();
    static QString CWFUnit();
    static QString CWTOString();
    static QString duFlag();           // "°"

    static float C2F(float celsius);
    static float F2C(float fahrenheit);
};
