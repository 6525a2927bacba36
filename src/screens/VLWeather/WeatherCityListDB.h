#pragma once

#include "screens/VLWeather/CityInfo.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The read-only city list "vlss" in Documents: every Chinese city the weather service knows, with
// its name, pinyin, telephone area code and weather-service id (stored enciphered), and a table of
// extra local names. Each query opens the file and closes it again; values are always bound.
class WeatherCityListDB {
public:
    // The one instance, made on first use.
    static WeatherCityListDB *defaultDB();

    // Documents + "vlss".
    QString dbPath() const;

    // Runs one statement with the values bound in order: one dictionary per row, column name to
    // value (integers as int, floats as double, texts, BLOBs whose lower-cased name begins with
    // "city_id" deciphered to the id text, other BLOBs as bytes; NULL columns left out). No value
    // when the file is missing or cannot be opened; an empty list when the statement cannot be
    // prepared. A busy file is waited for 0.1 s at a time, at most ten times per query.
    std::optional<QVariantList> resultsOfQuery(const QString &sql, const QStringList &values = {}) const;

    // The first city whose name or pinyin is LIKE the text (ASCII case ignored; '%' and '_' keep
    // their LIKE meaning); an empty dictionary when none.
    QVariantMap queryCityInfo(const QString &name) const;
    // The first local-name row whose "local_name" is exactly the text; an empty dictionary when none.
    QVariantMap queryCityGPS(const QString &name) const;
    // Every city of the list with its deciphered id; empty when none or unreadable.
    QList<std::shared_ptr<CityInfo>> getListAllCityInfo() const;

    // One stored id deciphered: the text up to the first zero byte.
    static QString jmCityID(const unsigned char *bytes, int length);
    // The 7-byte key the list's ids are enciphered with (the build's generator uses the same).
    static const unsigned char *cityListKey();

private:
    WeatherCityListDB() = default;
};
