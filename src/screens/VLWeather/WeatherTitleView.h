#pragma once

#include "platform/NibAwakable.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QLabel>
class WeatherTitleViewTapProtocol;

// The custom view of the weather bar item: the current city's name, the icon of today's weather
// and today's temperature. It redraws on the coordinator's "update_weather_data" broadcast and
// recolours its labels when the theme turns night or day.
class WeatherTitleView : public QWidget, public NibAwakable {
    Q_OBJECT
public:
    explicit WeatherTitleView(QWidget *parent = nullptr);
    ~WeatherTitleView() override;

    // Loaded from the interface file "WeatherTitleView"; nullptr when that fails.
    static WeatherTitleView *loadFromNib();

    QLabel *mImageView() const { return m_mImageView; }
    QLabel *mCityName() const { return m_mCityName; }
    QLabel *mCityWeather() const { return m_mCityWeather; }
    // Held without ownership; the owner clears it before it goes.
    WeatherTitleViewTapProtocol *mTapDelegate() const { return m_mTapDelegate; }
    void setMTapDelegate(WeatherTitleViewTapProtocol *delegate) { m_mTapDelegate = delegate; }

    void updateDefaultCityWeatherInfo();
    void updateBackgroud();
    void awakeFromNib() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void tapEvent();

    QPointer<QLabel> m_mImageView;
    QPointer<QLabel> m_mCityName;
    QPointer<QLabel> m_mCityWeather;
    WeatherTitleViewTapProtocol *m_mTapDelegate = nullptr;
    // The pending tap event: a single click waits 0.2 s so a double click still gives one tap.
    QTimer m_tapTimer;
    bool m_secondClick = false;
};
