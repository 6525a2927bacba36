/*
 * Passes an address to QDesktopServices and, when that refuses it, logs the failure and posts a
 * status message naming the address. tellUnopened also serves openers that learn of a failure only
 * after open has answered true.
 */
#include "platform/DesktopBrowser.h"

#include "platform/AppLog.h"
#include "platform/NotificationCenter.h"

#include <QDesktopServices>
#include <QUrl>

namespace DesktopBrowser {

bool open(const QUrl &address)
{
    if (QDesktopServices::openUrl(address))
        return true;
    tellUnopened(address, QString());
    return false;
}

void tellUnopened(const QUrl &address, const QString &cause)
{
    // toDisplayString leaves out a password in the address, so neither the log nor the tip shows
    // one.
    const QString shown = address.toDisplayString();
    // The user has the tip; the cause is a diagnostic, off unless asked for.
    qCInfo(lcMolan).noquote() << QStringLiteral("the desktop could not open %1").arg(shown)
                                        + (cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause));
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                         QStringLiteral("无法打开链接：%1").arg(shown));
}

} // namespace DesktopBrowser
