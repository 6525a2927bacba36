#pragma once

#include "app/BBSDelegate.h"
#include "screens/contracts/PostNewThreadProtocal.h"
#include "screens/contracts/ReplyTextThreadProtocal.h"
#include "screens/browse/TopicSelectDelegate.h"

#include <QNetworkCookie>
#include <QNetworkRequest>

#include <optional>

// This app's delegate: its store, analytics and ad identifiers, the extraction-rule refresh each
// time it shows, the new-thread entry and the new-thread composer's posting steps
// (AppDelegateNewThread.cpp), and the new thread posted through the forum's mobile compose page
// (AppDelegatePostNewThread.cpp).
class AppDelegate : public BBSDelegate, public PostNewThreadProtocal, public ReplyTextThreadProtocal, public TopicSelectDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shareAppDelegate();

    QString appID() const override;
    QString trackerWithTrackingId() const override;
    QString adCenterID() const override;
    // Asks the extraction-rule store to update its rules in the background.
    void applicationShow() override;

    // ---- a new thread through the forum's mobile compose page
    // How long after the choice of a board its compose page opens.
    static constexpr int kPostThreadDelayMs = 1000;
    // Logged out: offers the login screen. Logged in: the compose page of the board 1 s later, or
    // first the board chooser when no board is given.
    void postNewThread(std::shared_ptr<BBSTopic> topic) override;
    // The board chooser's choice: it closes, and the board's compose page opens 1 s later.
    void didTopicSelected(const std::shared_ptr<BBSTopic> &topic) override;
    // Presents the compose page of the board as a form sheet; on a board whose posting goes
    // through the app's composers, the forum's new-thread composer instead.
    void gotoPostThread(const std::shared_ptr<BBSTopic> &topic);
    // gotoPostThread after kPostThreadDelayMs, the keys typed meanwhile held for its form.
    void postThreadSoon(const std::shared_ptr<BBSTopic> &topic);
    // Logged out: "log in now?", and the login screen on 确认.
    void askToLogIn();
    // The compose page of the board ("list-<id>-" in its link; a null request otherwise), its
    // board id and name escaped one by one, with the board's link as Referer; the login cookies
    // go into the app's cookie store first.
    QNetworkRequest getPostRequest(const std::shared_ptr<BBSTopic> &topic) const;
    QString getPostCustomCss() const { return QStringLiteral(".header-static,.footer-static {display:none;}"); }
    QString getUrlVerifyReg() const;
    QString getPostJavascript(const QString &text) const;
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() const;

    // The last verification code of the posting flow.
    QString lastVerifyCode() const { return m_lastVerifyCode; }
    void setLastVerifyCode(const QString &code) { m_lastVerifyCode = code; }

    // ---- posting steps of the new-thread composer
    bool PostNewThreadInsertImageIsLocalAndError(NewThreadComposerScreen *sender, BBSPostImage *image, bool isLocal,
                                                 int &error) override;
    HttpRequest *PostNewThreadRequestMessageWithDescriptionAndError(NewThreadComposerScreen *sender, const QString &text,
                                                                   QString &description, int &error) override;
    QString PostNewThreadHandleResultResult(NewThreadComposerScreen *sender, HttpRequest *request, int &result) override;
    // The composer asks for a verification code through the reply steps.
    bool getVerifyCode(ReplyTextViewController *sender) override;
    void PostNewThreadResult(bool success, const QString &text);

private:
    QString m_lastVerifyCode;
};
