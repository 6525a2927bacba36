#pragma once

#include "platform/BarButtonItem.h"
#include "screens/VLWeather/WeatherTitleViewTapProtocol.h"

#include <QPointer>

#include <functional>

#include "screens/VLWeather/WeatherTitleView.h"

// The navigation-bar item that shows the current city's weather; a tap sends its action to its
// target.
class WeatherBarBtn : public BarButtonItem, public WeatherTitleViewTapProtocol {
    Q_OBJECT
public:
    using TargetAction = std::function<void(WeatherBarBtn *)>;

    // nullptr when the title view cannot be loaded from its interface file.
    static WeatherBarBtn *initWithActionTarget(QObject *target, TargetAction action, QObject *parent = nullptr);
    ~WeatherBarBtn() override;

    WeatherTitleView *weatheItemView() const { return m_weatheItemView; }
    void update();
    void WeatherTitleViewDidTap() override;

private:
    explicit WeatherBarBtn(QObject *parent);

    QPointer<WeatherTitleView> m_weatheItemView;
    QPointer<QObject> m_target;
    TargetAction m_targetAction;
};
