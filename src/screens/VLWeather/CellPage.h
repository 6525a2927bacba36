#pragma once

#include "platform/NibAwakable.h"
#include "foundation/Common/VLScrollPageViewProtocol.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class UCityInfo;

// One forecast page of the weather panel: three days side by side (date, icon, weather text,
// wind, day and night temperature). Page 0 starts at today, any other page three days later.
class CellPage : public QWidget, public VLScrollPageViewProtocol, public NibAwakable {
    Q_OBJECT
public:
    // The labels of one day slot.
    struct DaySlot {
        QPointer<QLabel> mDay;
        QPointer<QLabel> mIcon;
        QPointer<QLabel> mWeather;
        QPointer<QLabel> mFeng;
        QPointer<QLabel> mH;
        QPointer<QLabel> mL;
    };

    explicit CellPage(QWidget *parent = nullptr);
    static CellPage *loadFromNib();

    quint64 index() const override { return m_index; }
    void setIndex(quint64 index) override { m_index = index; }
    QWidget *pageWidget() override { return this; }

    // Slot n (1-based) of the page.
    const DaySlot &slot(int n) const { return m_slots.at(n - 1); }
    int slotCount() const { return static_cast<int>(m_slots.size()); }

    // Every text and icon of every slot becomes empty.
    void reSet();
    // Fills the slots from the city; with no city, clears them.
    void updateWeatherInfo(const std::shared_ptr<UCityInfo> &city);
    void awakeFromNib() override;

protected:
    virtual int slotsInFile() const { return 3; }
    // The forecast index of the first slot.
    virtual int firstForecastIndex(int today) const;

private:
    QList<DaySlot> m_slots;
    quint64 m_index = 0;
};
