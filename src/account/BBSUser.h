#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <memory>

class BBSAuthor;

// The forum user as the app keeps it: identity, login cookies and login state.
//
// First form: a user that is not logged in. The login runs, the background check, the cookie
// list and the archive come with the account subsystem; until then nobody can log in, so the
// user stays logged out and sends no login cookies.
class BBSUser {
public:
    BBSUser() = default;
    virtual ~BBSUser() = default;

    QString name() const { return m_name; }
    QString password() const { return m_password; }
    bool logined() const { return m_logined; }
    // The login cookies page requests send; empty while logged out.
    virtual QList<QNetworkCookie> requestCookies() const;
    // The user's author record; none in the base user class.
    virtual std::shared_ptr<BBSAuthor> showAuthor() const { return nullptr; }
    // The user-agreement link; none in the base user class.
    virtual QString EULA() const { return QString(); }
    // Starts the background login check; nothing while not logged in.
    void startbackgroundLoginCheck();

private:
    QString m_name;
    QString m_password;
    bool m_logined = false;
};
