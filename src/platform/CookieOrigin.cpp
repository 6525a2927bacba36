/*
 * Rebuilds a URL from a cookie alone; one leading dot is dropped, so ".a.test" gives the host
 * "a.test".
 */
#include "platform/CookieOrigin.h"

QUrl cookieOrigin(const QNetworkCookie &cookie, const QString &path)
{
    QString host = cookie.domain();
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    QUrl origin;
    origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(path);
    return origin;
}
