#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// Small class-only helpers: JSON dictionaries, Base64, RFC 1123 dates, the Celsius sign and the
// plausibility test the weather texts apply to temperatures.
class Util {
public:
    Util() = delete;

    // The Celsius sign the weather texts append.
    static QString TempFlag();
    // The bytes read as UTF-8 JSON; only a dictionary is answered, anything else is no answer.
    static std::optional<QVariantMap> parseJsonData(const QByteArray &data);
    // Standard Base64 with "=" fill, as ASCII text.
    static QString base64forData(const QByteArray &data);
    // "Sun, 06 Nov 1994 08:49:37 GMT" and its forms without the weekday or the seconds;
    // null when the text does not parse.
    static QDateTime dateFromRFC1123String(const QString &text);
    // Readings outside (-120, 120) degrees are sensor or feed errors.
    static bool availabilityTemp(float degrees);
};
