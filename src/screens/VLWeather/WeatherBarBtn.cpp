/*
 * Ties a weather title view to a bar button item: the factory loads the view, makes it the item's
 * custom view and registers the item as its tap delegate, so a tap comes back here and runs the
 * stored action.
 */
#include "screens/VLWeather/WeatherBarBtn.h"

#include "screens/VLWeather/WeatherTitleView.h"

WeatherBarBtn::WeatherBarBtn(QObject *parent)
    : BarButtonItem(QString(), Style::Plain, {}, parent)
{
}

WeatherBarBtn::~WeatherBarBtn()
{
    // The view may outlive the item, so its pointer back to the item is cleared first.
    if (m_weatheItemView)
        m_weatheItemView->setMTapDelegate(nullptr);
}

WeatherBarBtn *WeatherBarBtn::initWithActionTarget(QObject *target, TargetAction action, QObject *parent)
{
    WeatherTitleView *view = WeatherTitleView::loadFromNib();
    if (!view)
        return nullptr;
    auto *item = new WeatherBarBtn(parent);
    item->m_weatheItemView = view;
    item->setCustomView(view);
    item->m_target = target;
    item->m_targetAction = std::move(action);
    view->setMTapDelegate(item);
    return item;
}

void WeatherBarBtn::update()
{
    if (m_weatheItemView)
        m_weatheItemView->updateDefaultCityWeatherInfo();
}

void WeatherBarBtn::WeatherTitleViewDidTap()
{
    // A target that went away answers nothing.
    if (!m_target || !m_targetAction)
        return;
    QPointer<WeatherBarBtn> guard(this);
    m_targetAction(this);
}
