/*
 * Fills one page of forecast day slots from a city's data. The label pointers are collected once
 * the nib has been loaded, and both filling and clearing go through that list, so awakeFromNib
 * must run before either has any effect. The page index, set from outside, decides which forecast
 * days the slots show. The static initializer registers the class by name when the program starts.
 */
#include "screens/VLWeather/CellPage.h"

#include "screens/VLWeather/UCityInfo.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"

#include <QPixmap>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<CellPage>(QStringLiteral("CellPage"));
    return true;
}();
} // namespace

CellPage::CellPage(QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(registered)
}

CellPage *CellPage::loadFromNib()
{
    return qobject_cast<CellPage *>(UiLoader::loadNib(QStringLiteral("CellPage"), QStringLiteral("CellPage")));
}

// Labels are found by object name plus a 1-based number, so slot 2 uses mDay2, mIcon2 and so on. A
// label the nib lacks stays null, which is why later uses check each pointer. Clearing the list
// first lets a second call rebuild it without duplicates.
void CellPage::awakeFromNib()
{
    m_slots.clear();
    for (int n = 1; n <= slotsInFile(); ++n) {
        const auto label = [this, n](const char *name) {
            return findChild<QLabel *>(QString::fromLatin1(name) + QString::number(n));
        };
        m_slots.append({label("mDay"), label("mIcon"), label("mWeather"), label("mFeng"), label("mH"), label("mL")});
    }
}

void CellPage::reSet()
{
    for (const DaySlot &daySlot : std::as_const(m_slots)) {
        for (QLabel *label : {daySlot.mDay.data(), daySlot.mWeather.data(), daySlot.mFeng.data(), daySlot.mH.data(),
                              daySlot.mL.data()})
            if (label)
                label->clear();
        if (daySlot.mIcon)
            daySlot.mIcon->clear();
    }
}

// With today at 1, page 0 shows indexes 1 to 3 and page 1 shows 4 to 6.
int CellPage::firstForecastIndex(int today) const
{
    return m_index == 0 ? today : today + 3;
}

void CellPage::updateWeatherInfo(const std::shared_ptr<UCityInfo> &city)
{
    if (!city) {
        reSet();
        return;
    }
    // The day flag and unit are read once, so all slots of one refresh agree with each other.
    const bool day = WDUtility::getChinaDay();
    const bool celsius = WDSetting::getTempUnitFlag();
    const int first = firstForecastIndex(city->justtingSetOff());
    for (int n = 0; n < m_slots.size(); ++n) {
        const DaySlot &daySlot = m_slots.at(n);
        const int index = first + n;
        if (daySlot.mDay)
            daySlot.mDay->setText(city->weatherDateOfIndex(index));
        if (daySlot.mIcon) {
            const QString state = day ? city->weatherAMStateOfIndex(index) : city->weatherPMStateOfIndex(index);
            daySlot.mIcon->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(state, !day)));
        }
        if (daySlot.mWeather)
            daySlot.mWeather->setText(city->weatherStateOfIndex(index, day));
        if (daySlot.mFeng)
            daySlot.mFeng->setText(city->weatherWindOfIndex(index));
        if (daySlot.mH)
            daySlot.mH->setText(city->weatherAMTempStringOfIndex(index, celsius));
        if (daySlot.mL)
            daySlot.mL->setText(city->weatherPMTempStringOfIndex(index, celsius));
    }
}
