#pragma once

#include <QString>
#include <QVariant>

// The weather component's small preferences, kept in the standard user defaults apart from the
// app's Settings. Every setter stores its value and writes the defaults at once.
class WDSetting {
public:
    // Property-list values stored as given; an invalid QVariant when absent.
    static QVariant getMainCity();
    static void setMainCity(const QVariant &city);
    static QVariant getCityList();
    static void setCityList(const QVariant &list);
    static QVariant getDefaultCityID();
    static void setDefaultCityID(const QVariant &cityID);

    // "最后更新: " followed by the stored text; the empty text when none is stored.
    static QString getLastDownloadDataDateString();
    static void setLastDownloadDataDateString(const QString &text);

    // YES when nothing is stored (and YES is stored then).
    static bool getAutoUpdateFlag();
    static void setAutoUpdateFlag(bool flag);
    // NO when nothing is stored.
    static bool getAutoUpdateLocationFlag();
    static void setAutoUpdateLocationFlag(bool flag);
    // YES Celsius, NO Fahrenheit; YES when nothing is stored (and YES is stored then).
    static bool getTempUnitFlag();
    static void setTempUnitFlag(bool celsius);

    // The stored number; 0 when nothing or something other than a number is stored.
    static qint64 getDBUpdateVersion();
    static void setDBUpdateVersion(qint64 version);
    static qint64 getLastExitIndex();
    static void setLastExitIndex(qint64 index);
};
