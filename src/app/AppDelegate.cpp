#include "app/AppDelegate.h"

#include "app/LifeCycleServices.h"

AppDelegate::AppDelegate(QObject *parent) : BBSDelegate(parent)
{
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shareAppDelegate()
{
    return qobject_cast<AppDelegate *>(BBSDelegate::shareAppDelegate());
}

QString AppDelegate::appID() const
{
    return QStringLiteral("934562817");
}

QString AppDelegate::trackerWithTrackingId() const
{
    return QStringLiteral("UA-50471986-3");
}

QString AppDelegate::adCenterID() const
{
    return QStringLiteral("b94a0c3e7f15d6298a0e4c7b3f52d1a6");
}

void AppDelegate::applicationShow()
{
    services()->rulesBackgroundUpdateConfig();
}
