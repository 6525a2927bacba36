/*
 * Keeps one weather city current: it prepares the databases, locates the user, replaces the stored
 * city and tells the rest of the program about new data. InitWeatherData comes before willStart,
 * which acts on the locating switch it sets. A located name passes from the finder through a
 * delayed database lookup to changeCurrentCityToItem, the same path a manual choice takes.
 * Finished downloads and changed settings end in one delayed update notification. m_isOpenGPS is
 * tested at each stage of starting a search, so switching it off stops further ones.
 */
#include "screens/VLWeather/CalWeather.h"

#include "platform/AppLog.h"
#include "platform/DelayedPerform.h"
#include "screens/VLWeather/FindCityGPS.h"
#include "screens/shell/NLBaseAlert.h"
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"
#include "platform/NotificationCenter.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/VLWeather/UserCityManager.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "foundation/Common/ZWQueueManager.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {
// The first two names are observed and the next three posted; their spelling must match the other
// side's exactly.
const QString kAllOptionFinish = QStringLiteral("AllWOptionFinish");
const QString kSetAttribute = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");
const QString kUpdateWeatherData = QStringLiteral("update_weather_data");
const QString kUpdateLastDate = QStringLiteral("update_last_date");
const QString kCityFound = QStringLiteral("CITY_GPS_FIND_NOTIFICATION");
// These keys name delayed calls, so that a pending one can be cancelled.
const QString kUpdateDelayKey = QStringLiteral("postUpdateMessage");
const QString kGPSFindKey = QStringLiteral("performGPSFind");
const QString kFindCityKey = QStringLiteral("performFromDBFindCity");
const QString kStartLocationKey = QStringLiteral("startSetUpLocation");
constexpr int kMaxWeatherRequests = 10;

UserCityManager *store()
{
    return UserCityManager::defaultCenter();
}
} // namespace

// The lock covers the test and the creation, so two threads calling first cannot make two objects.
CalWeather *CalWeather::sharedCalWeather()
{
    static QMutex lock;
    static CalWeather *shared = nullptr;
    QMutexLocker locker(&lock);
    if (!shared)
        shared = new CalWeather;
    return shared;
}

void CalWeather::InitWeatherData()
{
    WDUtility::dayChinaCurrentTime();
    // Version 1 is recorded only after updateSYSDatabase succeeds; after a failure the next start
    // tries the update again.
    if (WDSetting::getDBUpdateVersion() == 1)
        WDUtility::copySYSDatabase();
    else if (WDUtility::updateSYSDatabase())
        WDSetting::setDBUpdateVersion(1);
    WDUtility::copyUserDatabase();
    m_isOpenGPS = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Removing the observers first keeps a second call from registering each of them twice.
    center.removeObserver(this, kAllOptionFinish);
    center.removeObserver(this, kSetAttribute);
    center.addObserver(this, kAllOptionFinish, [this](const Notification &n) { DownloadWeatherDataFinish(n); });
    center.addObserver(this, kSetAttribute, [this](const Notification &n) { WeatherSetAttributeChangeFinish(n); });
}

void CalWeather::willStart()
{
    if (const auto city = defaultCityInfo())
        city->setMUpdateDelegate(this);
    store()->initUserCitysDb();
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    queue->setMDelegate(store());
    queue->readly();
    queue->setMaxQueueCount(kMaxWeatherRequests);
    if (m_isOpenGPS)
        DelayedPerform::perform(this, kGPSFindKey, 300, [this] { performGPSFind(); });
}

// Locating stops first: with its delegate cleared the finder cannot report a place once the city
// database is closed.
void CalWeather::willExit()
{
    cancelGetGPS();
    store()->closeUserCitysDb();
    store()->destroyAllNetRequest();
    store()->CancelRequestAllWeatherInfo();
}

void CalWeather::updateAllCityWeather()
{
    store()->StartRequestAllWeatherInfo();
}

void CalWeather::ReleaseWeatherData()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kAllOptionFinish);
    center.removeObserver(this, kSetAttribute);
    ZWQueueManager::ExistClear();
}

std::shared_ptr<UCityInfo> CalWeather::defaultCityInfo() const
{
    return store()->objectFromIndex(0);
}

QString CalWeather::defaultCityName() const
{
    const auto city = defaultCityInfo();
    return city ? city->mCityName() : QString();
}

// Returns 0 when the city was stored, 1 when the item is no map or the store refuses it, and 2
// when the city already exists. The new city is added before the others are removed, so a refused
// choice leaves the old ones in place.
int CalWeather::changeCurrentCityToItem(const QVariant &item)
{
    if (item.typeId() != QMetaType::QVariantMap)
        return 1;
    const QVariantMap row = item.toMap();
    auto city = std::make_shared<UCityInfo>();
    city->setMCityID(row.value(QStringLiteral("city_id")).toString());
    city->setMZipID(row.value(QStringLiteral("tel_code")).toString());
    city->setMCityName(row.value(QStringLiteral("city_name")).toString());
    city->setMCityPinYin(row.value(QStringLiteral("city_e_name")).toString());
    switch (store()->AddCityFromUserCity(city)) {
    case 1:
    case 4:
        return 1;
    case 3:
        return 2;
    default:
        break;
    }
    // The index moves on only past the chosen city, since a removal brings the next city to the
    // same index. With A, B and the new city C, A and B are both removed at index 0, then C is
    // skipped and index 1 equals the count.
    qsizetype index = 0;
    while (index < static_cast<qsizetype>(store()->count())) {
        const auto other = store()->objectFromIndex(index);
        if (other->mCityID() == city->mCityID()) {
            ++index;
            continue;
        }
        // The delegate is detached before the removal so that a departing city no longer reports
        // here; it is kept to be put back if the removal fails.
        UCityInfoUpdateDelegate *delegate = other->mUpdateDelegate();
        other->setMUpdateDelegate(nullptr);
        if (store()->removeAtIndex(index) != 0) {
            // A city that cannot leave stays as it was; the chosen one is stored all the same, so
            // the user's choice is not lost.
            qCInfo(lcMolan).noquote() << "Delete city failed!";
            other->setMUpdateDelegate(delegate);
            break;
        }
    }
    city->setMUpdateDelegate(this);
    city->StartGetWeatherData(true);
    performUpdateDelay();
    return 0;
}

bool CalWeather::replaceWeatherCity(const QVariant &item, bool withAlert)
{
    switch (changeCurrentCityToItem(item)) {
    case 0:
        if (const auto city = defaultCityInfo())
            city->setMUpdateDelegate(this);
        return true;
    case 2:
        if (withAlert)
            NLBaseAlert::SystemAlert(QStringLiteral("城市已经存在！"));
        return false;
    default:
        if (withAlert)
            NLBaseAlert::SystemAlert(QStringLiteral("添加城市失败！"));
        return false;
    }
}

FindCityGPS *CalWeather::mCityGPS() const
{
    return m_mCityGPS.data();
}

bool CalWeather::canGetGPS() const
{
    return FindCityGPS::GPSEnable();
}

void CalWeather::performGPSFind()
{
    // Tested again because the switch may have been turned off while this call was waiting.
    if (!m_isOpenGPS)
        return;
    if (!canGetGPS()) {
        // The look ends here: what a run logs tells it from one still to look.
        qCInfo(lcMolan) << "Locating: no position source; the weather city stays";
        return;
    }
    reflashGPS();
}

void CalWeather::reflashGPS()
{
    if (!m_isOpenGPS)
        return;
    // An existing finder is reused, so at most one is held at a time.
    if (m_mCityGPS) {
        m_mCityGPS->reflush();
        return;
    }
    m_mCityGPS = new FindCityGPS(this, this);
    FindCityGPS *finder = m_mCityGPS;
    // The call is keyed to the finder, not to this object, so that cancelGetGPS can drop it before
    // the pointer captured here is deleted.
    DelayedPerform::perform(finder, kStartLocationKey, 150, [finder] { finder->startSetUpLocation(); });
}

void CalWeather::cancelGetGPS()
{
    DelayedPerform::cancel(this, kGPSFindKey);
    if (!m_mCityGPS)
        return;
    m_mCityGPS->setMDelegate(nullptr);
    DelayedPerform::cancelAll(m_mCityGPS);
    // It may be reporting to us right now: it goes once that call has returned.
    m_mCityGPS->deleteLater();
    // Cleared at once, although the deletion comes later, so the next reflashGPS makes a new
    // finder.
    m_mCityGPS = nullptr;
}

void CalWeather::performUpdateDelay()
{
    DelayedPerform::perform(this, kUpdateDelayKey, 300, [this] { postUpdateMessage(); });
}

void CalWeather::postUpdateMessage()
{
    NotificationCenter::defaultCenter().postNotification(kUpdateWeatherData);
}

// Looks the name up and makes the result the current city. A city already stored (2) counts as
// found too. Locating is then switched off whatever the outcome, until InitWeatherData or setting
// 3 turns it on again.
void CalWeather::performFromDBFindCity(const QString &name)
{
    const QVariantMap row = WeatherCityListDB::defaultDB()->queryCityInfo(name);
    // An empty row is passed as an invalid variant, which fails the map check; an empty map would
    // pass it and be stored as a city without an id.
    const int answer = changeCurrentCityToItem(row.isEmpty() ? QVariant() : QVariant(row));
    if (answer == 0 || answer == 2)
        NotificationCenter::defaultCenter().postNotification(kCityFound, name);
    m_isOpenGPS = false;
}

bool CalWeather::locationFinderCanReverseGeocoder(FindCityGPS *, const QGeoCoordinate &)
{
    return m_isOpenGPS;
}

bool CalWeather::locationFinderDidFailWithError(FindCityGPS *, const Error &)
{
    // A failed attempt is a silent non-event: the current city stays.
    return true;
}

// Chooses one name from the reported list: the first ending in 县 or 市, in list order, otherwise
// the first of all. From "朝阳区" and "北京市" it picks the second. An empty list is ignored.
void CalWeather::locationFinderDidReverseGeocoder(FindCityGPS *, const QStringList &names)
{
    if (names.isEmpty())
        return;
    QStringList cleaned;
    for (const QString &name : names)
        cleaned.append(NSString_filter::filterControlString(name));
    QString taken;
    for (const QString &name : std::as_const(cleaned)) {
        if (name.endsWith(QStringLiteral("县"))) {
            taken = NSString_filter::filterStringToNull(name, QStringLiteral("县"));
            break;
        }
        if (name.endsWith(QStringLiteral("市"))) {
            taken = NSString_filter::filterStringToNull(name, QStringLiteral("市"));
            break;
        }
    }
    if (taken.isNull())
        taken = cleaned.first();
    const QString lowered = taken.toLower();
    // Drops all delayed calls of this object, a waiting update message included, so a second
    // report replaces the first one's lookup instead of adding another.
    DelayedPerform::cancelAll(this);
    DelayedPerform::perform(this, kFindCityKey, 300, [this, lowered] { performFromDBFindCity(lowered); });
}

void CalWeather::CityInfoUpdateSKStart(UCityInfo *, const Error &) {}

void CalWeather::CityInfoUpdateYuBaoStart(UCityInfo *, const Error &) {}

void CalWeather::CityInfoUpdateSKFinish(UCityInfo *, const Error &)
{
    // Queued, so the delay is started in this object's own thread, after the reporting call has
    // returned, whichever thread that came from.
    QMetaObject::invokeMethod(this, [this] { performUpdateDelay(); }, Qt::QueuedConnection);
}

void CalWeather::CityInfoUpdateYuBaoFinish(UCityInfo *, const Error &)
{
    QMetaObject::invokeMethod(this, [this] { performUpdateDelay(); }, Qt::QueuedConnection);
}

// Numbers 0 and 1 turn automatic updating off and on; 2 stops locating and 3 starts it. Other
// values change no setting but still lead to an update message.
void CalWeather::WeatherSetAttributeChangeFinish(const Notification &notification)
{
    if (VariantKind::isNumber(notification.object)) {
        switch (notification.object.toInt()) {
        case 0:
            WDSetting::setAutoUpdateFlag(false);
            break;
        case 1:
            WDSetting::setAutoUpdateFlag(true);
            break;
        case 2:
            m_isOpenGPS = false;
            cancelGetGPS();
            break;
        case 3:
            // Must be set before the call below, which returns at once while the switch is off.
            m_isOpenGPS = true;
            performGPSFind();
            break;
        default:
            break;
        }
    }
    performUpdateDelay();
}

// Without a valid date the text stays null: null is stored, and the notification carries an
// invalid variant, so observers can tell "no date" from a text.
void CalWeather::DownloadWeatherDataFinish(const Notification &notification)
{
    const QDateTime lastSuccess = notification.object.toDateTime();
    const QString text = lastSuccess.isValid() ? NSDate_EX::settingDateString(lastSuccess) : QString();
    WDSetting::setLastDownloadDataDateString(text);
    NotificationCenter::defaultCenter().postNotification(kUpdateLastDate, text.isNull() ? QVariant() : QVariant(text));
    performUpdateDelay();
}
