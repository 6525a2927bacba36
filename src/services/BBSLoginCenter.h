#pragma once

#include "services/BBSUserLogin.h"

#include <QString>

#include <memory>

class HttpRequest;

// The shared login centre: the one place through which the app reaches the forum account. Its
// user is the forum's own user class; it adds the requests that need the login: the user-centre
// address, the thread bookmark and the report.
class BBSLoginCenter : public BBSUserLogin {
public:
    // The shared centre, made on first use on the main thread; lives for the process.
    static BBSLoginCenter *loginCenter();

    std::shared_ptr<BBSUser> makeUser() const override;
    bool acceptsUser(const std::shared_ptr<BBSUser> &user) const override;
    // The user's state, read without the base's lock.
    bool isLogined() override;

    QString getUserCenterUrl() override;
    // The display name of the login, else the name in Settings.
    QString getUserName();
    // Asks the current user for a verification code (the posting flows use it).
    QString CheckValideCode(bool *cancelled, const QString &referer, const QString &initCode);

    // Adds a server bookmark of the thread for the logged-in user, on a thread of its own;
    // answers whether the request started.
    bool AddCollectByPop(const QString &title, const QString &url, const QString &username, const QString &userId);
    // Runs a prepared request to its end and drops the answer.
    static void AddCollectThreadPost(HttpRequest *request);
    // The report of a post, unsent (the caller owns it); nullptr when something it needs is missing.
    HttpRequest *reportPostRequestBBSItem(const QString &url, const QString &category, const QString &artId, const QString &replyId,
                                          const QString &authorId, const QString &authorName, const QString &authorTime,
                                          const QString &reason, const QString &page, const QString &floor);

private:
    BBSLoginCenter() = default;
};
