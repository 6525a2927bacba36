#pragma once

#include "screens/VLWeather/CellPage.h"

// The one forecast page of the iPad panel before iOS 8: six days from today.
class CellPage_iPad : public CellPage {
    Q_OBJECT
public:
    explicit CellPage_iPad(QWidget *parent = nullptr);
    static CellPage_iPad *loadFromNib();

protected:
    int slotsInFile() const override { return 6; }
    int firstForecastIndex(int today) const override { return today; }
};
