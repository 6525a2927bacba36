#include "BBSUser.h"

QList<QNetworkCookie> BBSUser::requestCookies() const
{
    return QList<QNetworkCookie>();
}

void BBSUser::startbackgroundLoginCheck()
{
    // Only a logged-in user is checked again; the check itself comes with the account subsystem.
    if (!m_logined)
        return;
}
