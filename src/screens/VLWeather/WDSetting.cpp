/*
 * Keeps the weather preferences under fixed keys in the standard user defaults. Setters pass
 * through store and getters read the defaults afresh, so no value is cached here between calls.
 * Two of the flag getters also write: finding nothing stored, they save their default before
 * answering.
 */
#include "screens/VLWeather/WDSetting.h"

#include "platform/UserDefaults.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"

namespace {

// These strings are the saved names themselves: changing one makes a value stored under the old
// name read as absent.
const QString kMainCity = QStringLiteral("mainCity");
const QString kCityList = QStringLiteral("citylist");
const QString kDefaultCity = QStringLiteral("DefaultCity");
const QString kLastDownload = QStringLiteral("LastDownloadDataDateString");
const QString kAutoUpdate = QStringLiteral("autoupdate");
const QString kAutoUpdateLocation = QStringLiteral("autoupdate_location");
const QString kTempUnit = QStringLiteral("tempunit_is_c");
const QString kDBVersion = QStringLiteral("_velweather_db_version");
const QString kLastExit = QStringLiteral("_Lastexit");

void store(const QVariant &value, const QString &key)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(value, key);
    defaults.synchronize();
}

QVariant stored(const QString &key)
{
    return UserDefaults::standard().objectForKey(key);
}

qint64 storedNumber(const QString &key)
{
    const QVariant value = stored(key);
    // Zero stands for a stored 0 as well as for a missing or non-numeric value, so callers cannot
    // tell these apart.
    return VariantKind::isNumber(value) ? VariantKind::numberToInteger(value) : 0;
}

} // namespace

QVariant WDSetting::getMainCity() { return stored(kMainCity); }
void WDSetting::setMainCity(const QVariant &city) { store(city, kMainCity); }
QVariant WDSetting::getCityList() { return stored(kCityList); }
void WDSetting::setCityList(const QVariant &list) { store(list, kCityList); }
QVariant WDSetting::getDefaultCityID() { return stored(kDefaultCity); }
void WDSetting::setDefaultCityID(const QVariant &cityID) { store(cityID, kDefaultCity); }

QString WDSetting::getLastDownloadDataDateString()
{
    const QVariant value = stored(kLastDownload);
    if (!value.isValid())
        return QString(QLatin1String(""));
    return QStringLiteral("最后更新: %1").arg(UserDefaults::standard().stringForKey(kLastDownload));
}

void WDSetting::setLastDownloadDataDateString(const QString &text)
{
    // A QVariant holding a null string still counts as valid, so null text is passed on as an
    // invalid QVariant, the state the getter tests for. Empty but non-null text is stored as it
    // is.
    store(text.isNull() ? QVariant() : QVariant(text), kLastDownload);
}

bool WDSetting::getAutoUpdateFlag()
{
    // The raw value is tested first because a bool alone cannot tell a stored NO from no value at
    // all.
    if (!stored(kAutoUpdate).isValid()) {
        setAutoUpdateFlag(true);
        return true;
    }
    return UserDefaults::standard().boolForKey(kAutoUpdate);
}

void WDSetting::setAutoUpdateFlag(bool flag) { store(flag, kAutoUpdate); }

bool WDSetting::getAutoUpdateLocationFlag()
{
    return UserDefaults::standard().boolForKey(kAutoUpdateLocation);
}

void WDSetting::setAutoUpdateLocationFlag(bool flag) { store(flag, kAutoUpdateLocation); }

bool WDSetting::getTempUnitFlag()
{
    if (!stored(kTempUnit).isValid()) {
        setTempUnitFlag(true);
        return true;
    }
    return UserDefaults::standard().boolForKey(kTempUnit);
}

void WDSetting::setTempUnitFlag(bool celsius) { store(celsius, kTempUnit); }

qint64 WDSetting::getDBUpdateVersion() { return storedNumber(kDBVersion); }
void WDSetting::setDBUpdateVersion(qint64 version) { store(version, kDBVersion); }
qint64 WDSetting::getLastExitIndex() { return storedNumber(kLastExit); }
void WDSetting::setLastExitIndex(qint64 index) { store(index, kLastExit); }
