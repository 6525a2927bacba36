#pragma once

#include "screens/VLWeather/WeatherView.h"

// The iPad panel before iOS 8: one page of six days.
class WeatherView_iPad : public WeatherView {
    Q_OBJECT
public:
    explicit WeatherView_iPad(QWidget *parent = nullptr);
    static WeatherView_iPad *loadFromNib();
    int pages() const override { return 1; }

protected:
    VLScrollPageViewProtocol *newPage() override;
};
