#pragma once

#include "screens/VLWeather/FindCityGPSDelegate.h"
#include "screens/VLWeather/UCityInfoUpdateDelegate.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

struct Notification;
class FindCityGPS;
class UCityInfo;

// The weather coordinator: the one object the rest of the app talks to about weather. The
// application delegate prepares, starts, refreshes, stops and releases it; it keeps the one
// current city (the first of the city store), makes a city chosen from the city list the only
// stored city, reacts to the weather settings, locates the device and matches the located place
// to the city list, and tells the weather views when to redraw. Main thread.
class CalWeather : public QObject, public FindCityGPSDelegate, public UCityInfoUpdateDelegate {
    Q_OBJECT
public:
    // The shared coordinator, made on first use under a class-wide lock; lives for the process.
    static CalWeather *sharedCalWeather();

    // Once per launch: the day flag, the city list and seed store into Documents, locating on,
    // and the two notifications observed.
    void InitWeatherData();
    void setIsOpenGPS(bool isOpenGPS) { m_isOpenGPS = isOpenGPS; }
    bool isOpenGPS() const { return m_isOpenGPS; }
    // Opens the city store and arms the weather queue (10 at once); locating 0.3 s later when wanted.
    void willStart();
    // Stops locating, closes the city store and drops every request.
    void willExit();
    // Asks every stored city for its weather.
    void updateAllCityWeather();
    // Stops observing and discards the weather queue.
    void ReleaseWeatherData();

    // The current city (the first stored one) and its name; none when nothing is stored.
    std::shared_ptr<UCityInfo> defaultCityInfo() const;
    QString defaultCityName() const;

    // Makes a city-list row the only stored city: 0 done (its weather is requested at once; a
    // stored city that could not be removed stays beside it), 1 no row or it could not be stored
    // (the store stays as it was), 2 it is the stored city.
    int changeCurrentCityToItem(const QVariant &item);
    // The same; with the alert, failures are told ("添加城市失败！", "城市已经存在！").
    bool replaceWeatherCity(const QVariant &item, bool withAlert);

    bool canGetGPS() const;
    void performGPSFind();
    void reflashGPS();
    void cancelGetGPS();
    FindCityGPS *mCityGPS() const;

    // The coalesced redraw broadcast: "update_weather_data" 0.3 s after the last trigger.
    void performUpdateDelay();
    void postUpdateMessage();
    // Looks a located place name up in the city list and makes its city current.
    void performFromDBFindCity(const QString &name);

    // The locator's results.
    bool locationFinderCanReverseGeocoder(FindCityGPS *finder, const QGeoCoordinate &coordinate) override;
    bool locationFinderDidFailWithError(FindCityGPS *finder, const Error &error) override;
    void locationFinderDidReverseGeocoder(FindCityGPS *finder, const QStringList &names) override;

    // The current city's updates.
    void CityInfoUpdateSKStart(UCityInfo *city, const Error &error) override;
    void CityInfoUpdateYuBaoStart(UCityInfo *city, const Error &error) override;
    void CityInfoUpdateSKFinish(UCityInfo *city, const Error &error) override;
    void CityInfoUpdateYuBaoFinish(UCityInfo *city, const Error &error) override;

private:
    CalWeather() = default;
    void WeatherSetAttributeChangeFinish(const Notification &notification);
    void DownloadWeatherDataFinish(const Notification &notification);

    bool m_isOpenGPS = false;
    QPointer<FindCityGPS> m_mCityGPS;
};
