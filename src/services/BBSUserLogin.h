#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QObject>
#include <QString>

#include <memory>

class BBSUser;

// Holds the current forum user: restores it from the user defaults ("_bbs_currentUser_"), saves
// it after every change and mirrors its name and password into Settings. Reached from the main
// thread; the user's background runs report there.
class BBSUserLogin {
public:
    BBSUserLogin() = default;
    virtual ~BBSUserLogin() = default;

    // The current user, restored or made on first read; never null.
    std::shared_ptr<BBSUser> currentUser();
    // The user class made and accepted from the archive.
    virtual std::shared_ptr<BBSUser> makeUser() const;
    virtual bool acceptsUser(const std::shared_ptr<BBSUser> &user) const;

    void saveCurrentUser();
    virtual bool isLogined();
    bool isLogining();
    bool isLoginCheck();
    virtual QList<QNetworkCookie> mLoginResCookie();
    virtual void backGroundRunLogin();
    // A password login with the name and password of Settings, run on the calling thread.
    virtual bool synRunLogin();
    virtual void logOut();
    virtual QString getUserCenterUrl() { return QString(); }
    static void showStatusBarMessage(const QString &text);
    static void delayShowStatusBarMessage(const QString &text);

    // The key the user's archive is kept under.
    static QString archiveKey();

protected:
    void wire(const std::shared_ptr<BBSUser> &user);

private:
    std::shared_ptr<BBSUser> m_currentUser;
    QMutex m_lock;
    // What the user's blocks report to: a run that ends after this holder has gone (a user is
    // shared, and its runs hold it) calls none of them.
    QObject m_blockCaller;
};
