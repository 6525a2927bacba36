#pragma once

#include "platform/NibAwakable.h"
#include "foundation/Common/VLScrollViewDelegate.h"

#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "foundation/Common/NLPageControl.h"
class UCityInfo;
#include "foundation/Common/VLCustomScrollView.h"

// The weather panel of the weather screen: the city, today's date with the lunar date, the
// current temperature, humidity, weather and wind, the release time of the data, and the
// forecast on pages that turn by wheel, drag or the arrow keys, with page dots below. It redraws
// on the coordinator's "update_weather_data" broadcast.
class WeatherView : public QWidget, public VLScrollViewDelegate, public NibAwakable {
    Q_OBJECT
public:
    explicit WeatherView(QWidget *parent = nullptr);
    ~WeatherView() override;
    // Loaded from the interface file "WeatherView"; nullptr when that fails.
    static WeatherView *loadFromNib();

    std::shared_ptr<UCityInfo> mCityInfo() const { return m_mCityInfo; }
    void setMCityInfo(const std::shared_ptr<UCityInfo> &city);
    void updateDefaultCityWeatherInfo();
    void updateData();
    virtual int pages() const { return 2; }
    // Opens a weather app's page of the store site in the desktop browser.
    void weatherApp(QObject *sender = nullptr);
    // The store address weatherApp opens.
    static QUrl weatherAppUrl();

    QLabel *mCity() const { return m_mCity; }
    QLabel *mToday() const { return m_mToday; }
    QLabel *mTemptureNow() const { return m_mTemptureNow; }
    QLabel *mWeather() const { return m_mWeather; }
    QLabel *mShidu() const { return m_mShidu; }
    QLabel *mWind() const { return m_mWind; }
    QLabel *mLastupdate() const { return m_mLastupdate; }
    VLCustomScrollView *mCSView() const { return m_mCSView; }
    NLPageControl *mPageControl() const { return m_mPageControl; }

    // Turns to the page after or before the shown one.
    void showPage(qint64 index);

    qint64 pageCountsAtVLScrollView(VLCustomScrollView *scrollView) override;
    VLScrollPageViewProtocol *pageViewForVLScrollView(VLCustomScrollView *scrollView) override;
    void VLScrollView(VLCustomScrollView *scrollView, VLScrollPageViewProtocol *page, quint64 index) override;
    void VLScrollViewDidShowPageForIndex(VLCustomScrollView *scrollView, quint64 index) override;
    void awakeFromNib() override;

protected:
    virtual VLScrollPageViewProtocol *newPage();
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutSubviews();

    std::shared_ptr<UCityInfo> m_mCityInfo;
    QMutex m_cityLock;
    QPointer<QLabel> m_mCity;
    QPointer<QLabel> m_mToday;
    QPointer<QLabel> m_mTemptureNow;
    QPointer<QLabel> m_mWeather;
    QPointer<QLabel> m_mShidu;
    QPointer<QLabel> m_mWind;
    QPointer<QLabel> m_mLastupdate;
    QPointer<VLCustomScrollView> m_mCSView;
    QPointer<NLPageControl> m_mPageControl;
};
