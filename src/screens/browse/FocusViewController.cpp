/*
 * Gives the topic list its focus page address, names and weather switch, with built-in values
 * where the rules have none.
 */
#include "screens/browse/FocusViewController.h"

#include "screens/browse/HotViewController.h"
#include "services/Settings.h"
#include "platform/Sites.h"

FocusViewController::FocusViewController(QObject *parent) : TopicViewController(parent)
{
    setTitle(QStringLiteral("聚焦"));
}

void FocusViewController::viewDidLoad()
{
    // Set before the base's viewDidLoad, so the address is in place for whatever that starts.
    setTopicURL(HotViewController::ruleValue(QStringLiteral("/topic/focus/url"), Sites::baseUrl(QStringLiteral("focusSite")) + QLatin1Char('/')));
    TopicViewController::viewDidLoad();
}

QString FocusViewController::navTitleViewText()
{
    return HotViewController::ruleValue(QStringLiteral("/topic/focus/name"), QStringLiteral("墨岚聚焦"));
}

bool FocusViewController::hasWeather()
{
    return Settings::defaultSetting()->hasWeather();
}
