#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <memory>

class BBSUser;

// The shared login centre: the one place through which the app reaches the forum account.
//
// First form: the current user and the fronts the shell reads. Restoring the user from
// "_bbs_currentUser_", logging in and the bookmark request come with the account subsystem;
// until then the current user is a new, logged-out user.
class BBSLoginCenter {
public:
    // The shared centre, made on first use on the main thread; lives for the process.
    static BBSLoginCenter *loginCenter();

    // The current forum user; never null.
    std::shared_ptr<BBSUser> currentUser();
    // Asks the current user to start its background login check; returns at once.
    void backGroundRunLogin();
    // The cookies page requests send; empty while logged out.
    QList<QNetworkCookie> mLoginResCookie();
    bool isLogined();
    // Adds a server bookmark of the thread for the logged-in user; answers whether the request
    // started.
    bool AddCollectByPop(const QString &title, const QString &url, const QString &username, const QString &userId);

private:
    BBSLoginCenter() = default;
    std::shared_ptr<BBSUser> m_currentUser;
};
