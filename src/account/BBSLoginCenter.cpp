#include "BBSLoginCenter.h"

#include "BBSUser.h"

BBSLoginCenter *BBSLoginCenter::loginCenter()
{
    static BBSLoginCenter *center = new BBSLoginCenter;
    return center;
}

std::shared_ptr<BBSUser> BBSLoginCenter::currentUser()
{
    if (!m_currentUser)
        m_currentUser = std::make_shared<BBSUser>();
    return m_currentUser;
}

void BBSLoginCenter::backGroundRunLogin()
{
    currentUser()->startbackgroundLoginCheck();
}

QList<QNetworkCookie> BBSLoginCenter::mLoginResCookie()
{
    return currentUser()->requestCookies();
}

bool BBSLoginCenter::isLogined()
{
    return currentUser()->logined();
}

bool BBSLoginCenter::AddCollectByPop(const QString &, const QString &, const QString &, const QString &)
{
    // A server bookmark needs a logged-in account; the request comes with the login.
    return false;
}
