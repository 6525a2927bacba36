#pragma once

#include <QObject>

struct Notification;

// The weather coordinator: the one object the rest of the app talks to about weather. The
// application delegate prepares, starts, refreshes, stops and releases it.
//
// This is its first form: the life cycle and the locating switch that the delegate drives, and
// the settings notification it reacts to. The city store, the weather requests and the locator
// come with the weather subsystem; until then the operations that would reach them do nothing.
class CalWeather : public QObject {
    Q_OBJECT
public:
    // The shared coordinator, made on first use under a class-wide lock; lives for the process.
    static CalWeather *sharedCalWeather();

    // Once per launch: turns locating on and starts observing "AllWOptionFinish" and
    // "SET_WEATHER_ATTRIBUTE_NOTIFICATON".
    void InitWeatherData();
    void setIsOpenGPS(bool isOpenGPS);
    bool isOpenGPS() const { return m_isOpenGPS; }
    // Opens the user's city store and readies the weather request queue.
    void willStart();
    // Stops locating, closes the city store and drops every pending request.
    void willExit();
    // Asks every stored city for its current weather; answers arrive by notification.
    void updateAllCityWeather();
    // Stops observing the two notifications.
    void ReleaseWeatherData();

    // The coalesced redraw broadcast: "update_weather_data" 0.3 s after the last trigger.
    void performUpdateDelay();
    void postUpdateMessage();

private:
    CalWeather() = default;
    void WeatherSetAttributeChangeFinish(const Notification &notification);
    void DownloadWeatherDataFinish(const Notification &notification);
    void performGPSFind();
    void cancelGetGPS();

    bool m_isOpenGPS = false;
};
