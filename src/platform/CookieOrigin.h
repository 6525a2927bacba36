#pragma once

#include <QNetworkCookie>
#include <QString>
#include <QUrl>

// The address a web engine's cookie store files a cookie under: the cookie's domain without its
// leading dot as the host, https for a secure cookie, http otherwise, and `path`.
QUrl cookieOrigin(const QNetworkCookie &cookie, const QString &path);
