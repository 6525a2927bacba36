#include "AdMediationBrowserDelegate.h"

#include "AdFeed.h"

#include <QDebug>

bool AdMediationBrowserDelegate::openLanding(const QUrl &address, AdMediationBrowserDelegate *delegate)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qInfo().noquote() << QStringLiteral("url is invalid:%1").arg(address.toString());
        return false;
    }
    if (delegate) {
        delegate->browserWillPresent();
        delegate->browserDidPresent();
    }
    const bool opened = AdFeed::openLanding(address);
    if (delegate) {
        delegate->browserWillClose();
        delegate->browserDidClose();
    }
    return opened;
}
