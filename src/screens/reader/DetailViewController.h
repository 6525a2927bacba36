#pragma once

#include "screens/reader/HDThreadViewController.h"
#include "screens/contracts/ReplyTextThreadProtocal.h"
#include "screens/contracts/ReportThreadProtocol.h"

class BBSItem;

// The forum's reader: the 墨岚 content parser and author record, the forum's reply page in a web
// view, its composer and settings screen, and the style that hides the mobile pages' extra posts.
// It answers the native reply composer's and the report screen's posting steps
// (DetailViewControllerReplies.cpp).
class DetailViewController : public HDThreadViewController, public ReplyTextThreadProtocal, public ReportThreadProtocol {
    Q_OBJECT
public:
    explicit DetailViewController(QObject *parent = nullptr);
    ~DetailViewController() override;

    // The last captcha text of the posting code.
    QString lastVerifyCode() const { return m_lastVerifyCode; }
    void setLastVerifyCode(const QString &code) { m_lastVerifyCode = code; }

    QString customCss() const override { return QStringLiteral(".fromwap{display:none;}"); }
    QString parserClass() const override { return QStringLiteral("morlanContentParser"); }
    QString authorClass() const override { return QStringLiteral("morlanBBSAuthor"); }
    QString replyViewControllerClass() const override { return QStringLiteral("mlReplyTextViewController_ipad"); }
    QString settingViewControllerClass() const override { return QStringLiteral("SettingViewController_iPad"); }
    bool canCustomReport() const override { return true; }
    // The forum's reply page, except on the boards whose posting goes through the app's composers
    // (DetailViewControllerWebReply.cpp).
    bool haveWebReply() const override;
    // Puts `text` into the reply page's text area as one JSON string of escaped HTML: the quoted
    // post's text never becomes markup or script of the page.
    QString getReplyJavascript(const QString &text) const override;
    QString getReplyCustomCss() const override { return QStringLiteral(".header-static,.footer-static {display:none;}"); }
    // The reply page may go on to the forum's post and list pages only.
    QString getUrlVerifyReg() const override;
    // The forum's mobile reply page of the thread being read (board and thread ids from the
    // item, else from its address), with the thread's mobile page as Referer; the login cookies
    // go into the app's cookie store first (DetailViewControllerWebReply.cpp).
    QNetworkRequest getReplyRequest(const QString &text) const override;
    // The quote of a post for the reply page's text area, line breaks as character references.
    QString doCustomReply(const std::shared_ptr<BBSPost> &post) override;

    // ---- posting steps of the reply composer and the report screen
    // The login step: 1 when logged in (a login run first when needed, then the page again).
    QString ReplyPostWithHandleLogin(ReplyTextViewController *sender, int &error) override;
    bool ReplyPostInsertImageIsLocalAndError(ReplyTextViewController *sender, BBSPostImage *image, bool isLocal, int &error) override;
    HttpRequest *ReplyPostRequestMessageWithDescriptionAndError(ReplyTextViewController *sender, const QString &text,
                                                               QString &description, int &error) override;
    QString ReplyPostHandleResultResult(ReplyTextViewController *sender, HttpRequest *request, int &result) override;
    // The reply went out: the thread's last page shows, at its end, as after a reply through the
    // forum's reply page.
    void ReplyPostFinish(ReplyTextViewController *sender) override;
    bool getVerifyCode(ReplyTextViewController *sender) override;
    QString ReportPostWithHandleLogin(ReportScreen *sender, int &error) override;
    HttpRequest *ReportPostRequestMessageWithDescriptionAndError(ReportScreen *sender, const QString &text, QString &description,
                                                                int &error) override;
    QString ReportPostHandleResultResult(ReportScreen *sender, HttpRequest *request, int &result) override;
    // Board id and thread id of a thread address (desktop page, or the older content forms).
    static QPair<QString, QString> reportIdsOfURL(const QString &url);
    // The server bookmark of a thread the user made a favourite; answers true.
    bool customFavoryThread(const std::shared_ptr<BBSItem> &item);
    // Offers to open the passport's activation page for the user's account in the desktop browser.
    void activeUserID();
    // How many one-second turns the login step waits for the page it fetches again.
    static constexpr int kLoginWaitTurns = 20;

protected:
    void viewDidLoad() override;

private:
    QString m_lastVerifyCode;
};
