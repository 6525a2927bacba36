/*
 * Wraps the opening of a landing page in the delegate's browser steps, which banner and
 * full-screen ads share.
 */
#include "platform/AdMediationBrowserDelegate.h"

#include "platform/AdFeed.h"
#include "platform/AppLog.h"

#include <QDebug>

bool AdMediationBrowserDelegate::openLanding(const QUrl &address, AdMediationBrowserDelegate *delegate)
{
    if (!AdFeed::isWebAddress(address)) {
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(address.toString());
        return false;
    }
    if (delegate) {
        delegate->browserWillPresent();
        delegate->browserDidPresent();
    }
    const bool opened = AdFeed::openLanding(address);
    // The closing steps follow even when the desktop refused the address, so each present is
    // paired with a close; the result tells the difference.
    if (delegate) {
        delegate->browserWillClose();
        delegate->browserDidClose();
    }
    return opened;
}
