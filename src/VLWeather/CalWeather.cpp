#include "CalWeather.h"

#include "DelayedPerform.h"
#include "NotificationCenter.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
const QString kAllOptionFinish = QStringLiteral("AllWOptionFinish");
const QString kSetAttribute = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");
const QString kUpdateWeatherData = QStringLiteral("update_weather_data");
const QString kUpdateDelayKey = QStringLiteral("postUpdateMessage");

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
} // namespace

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
    // The city-list and user-city databases are brought into place by the city store, which
    // comes with the weather subsystem.
    m_isOpenGPS = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kAllOptionFinish);
    center.removeObserver(this, kSetAttribute);
    center.addObserver(this, kAllOptionFinish, [this](const Notification &n) { DownloadWeatherDataFinish(n); });
    center.addObserver(this, kSetAttribute, [this](const Notification &n) { WeatherSetAttributeChangeFinish(n); });
}

void CalWeather::setIsOpenGPS(bool isOpenGPS)
{
    m_isOpenGPS = isOpenGPS;
}

void CalWeather::willStart()
{
    // Opening the city store, arming the weather request queue and the delayed location search
    // belong to the city store and the locator, which are not here yet.
    if (m_isOpenGPS)
        DelayedPerform::perform(this, QStringLiteral("performGPSFind"), 300, [this] { performGPSFind(); });
}

void CalWeather::willExit()
{
    cancelGetGPS();
    // Closing the city store and cancelling its requests come with the city store.
}

void CalWeather::updateAllCityWeather()
{
    // The city store asks its cities for their weather; without a city store there is nothing
    // to refresh.
}

void CalWeather::ReleaseWeatherData()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kAllOptionFinish);
    center.removeObserver(this, kSetAttribute);
}

void CalWeather::performUpdateDelay()
{
    DelayedPerform::perform(this, kUpdateDelayKey, 300, [this] { postUpdateMessage(); });
}

void CalWeather::postUpdateMessage()
{
    NotificationCenter::defaultCenter().postNotification(kUpdateWeatherData);
}

void CalWeather::WeatherSetAttributeChangeFinish(const Notification &notification)
{
    if (isNumber(notification.object)) {
        const int value = notification.object.toInt();
        switch (value) {
        case 2:
            m_isOpenGPS = false;
            cancelGetGPS();
            break;
        case 3:
            m_isOpenGPS = true;
            performGPSFind();
            break;
        default:
            // 0 and 1 switch automatic updates in the weather preferences, which come with the
            // weather subsystem.
            break;
        }
    }
    performUpdateDelay();
}

void CalWeather::DownloadWeatherDataFinish(const Notification &)
{
    // The last-download text is kept by the weather preferences, which come with the weather
    // subsystem; the views still redraw.
    performUpdateDelay();
}

void CalWeather::performGPSFind()
{
    // Locating the device needs the locator of the weather subsystem; nothing to start yet.
}

void CalWeather::cancelGetGPS()
{
    DelayedPerform::cancel(this, QStringLiteral("performGPSFind"));
}
