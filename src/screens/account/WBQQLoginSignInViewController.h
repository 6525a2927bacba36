#pragma once

#include "platform/DelegateRef.h"
#include "screens/shell/DownloadViewController.h"
#include "screens/shell/ImageBackButtonActions.h"
#include "screens/account/WBQQLoginInViewControllerDelegate.h"
#include "platform/WebViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class HttpRequest;
class QAbstractButton;
class QLabel;
class WebView;

// Signs the user in with a QQ, Tencent weibo or Sina weibo account: shows the service's OAuth
// authorize page; when the service sends the page back to the passport's return address with a
// code, the page does not load that address but asks the passport itself and hands the answer
// to its delegate (the login screen). It leaves itself once the delegate reports a login.
class WBQQLoginSignInViewController : public DownloadViewController,
                                      public WebViewDelegate,
                                      public ImageBackButtonActions {
    Q_OBJECT
public:
    explicit WBQQLoginSignInViewController(QObject *parent = nullptr);
    ~WBQQLoginSignInViewController() override;

    // ---- set by the opener before the page is shown
    WBQQLoginInViewControllerDelegate *sidelegate() const { return m_sidelegate.get(); }
    void setSidelegate(WBQQLoginInViewControllerDelegate *delegate) { m_sidelegate = delegate; }
    // 1 QQ, 2 Tencent weibo, 3 Sina weibo.
    int loginType() const { return m_loginType; }
    void setLoginType(int type) { m_loginType = type; }
    QString appId() const { return m_appId; }
    void setAppId(const QString &appId) { m_appId = appId; }
    QString redirectURI() const { return m_redirectURI; }
    void setRedirectURI(const QString &redirectURI) { m_redirectURI = redirectURI; }
    QString oauth_token() const { return m_oauth_token; }
    void setOauth_token(const QString &token) { m_oauth_token = token; }

    // ---- outlets and state
    WebView *webView() const { return m_webView; }
    QWidget *mCustomNavBar() const { return m_mCustomNavBar; }
    QLabel *mTitleLabel() const { return m_mTitleLabel; }
    QAbstractButton *mBackBtn() const { return m_mBackBtn; }
    QAbstractButton *refreshBtn() const { return m_refreshBtn; }
    HttpRequest *loginRequest() const { return m_loginRequest; }
    bool needHide() const { return m_needHide; }
    QString webLastRequestURLString() const { return m_webLastRequestURLString; }

    // The title of the shown service page (its document.title, read by script after each load)
    // when longer than 2 characters, else the name of the sign-in type. Hides the stored title
    // of the base on purpose: this is the page's own answer.
    QString title() const;

    // The service's authorize address for this type, every value escaped; empty for a type
    // without one.
    QUrl authorizeRequestURL() const;
    // The Referer of the passport request.
    QString refURL() const;
    // Whether the web view is about to go to the return address with an authorization code: only
    // an address on the configured return address (same scheme, host, port and path) counts,
    // with more than one character after its first "code=".
    bool isReturnAddressWithCode(const QString &address) const;
    // Asks the passport for the return address the service sent the page to.
    void authorToURL(const QUrl &url);

    void refresh();
    void backAction(QObject *sender = nullptr);

    // ---- bar buttons
    void rightBtnAction(QObject *sender) override;
    void popCurrentViewController() override;

    // ---- screen hooks
    bool isHandleCustomTopView() const override { return true; }
    void handleCustomTopViewAtViewDidLoad() override {}

    // ---- web view reports
    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override;
    void webViewDidStartLoad(WebView *webView) override { Q_UNUSED(webView) }
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const Error &error) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void cancelLoginRequest();
    void loginRequestFinished(HttpRequest *request);
    void loginRequestFailed(HttpRequest *request);
    void showRefreshButton(bool shown);
    void showTitle(const QString &title);
    static void showError(const QString &message);

    DelegateRef<WBQQLoginInViewControllerDelegate> m_sidelegate;
    int m_loginType = 1;
    QString m_appId;
    QString m_redirectURI;
    QString m_oauth_token;
    QPointer<HttpRequest> m_loginRequest;
    bool m_needHide = true;
    QString m_webLastRequestURLString;
    QString m_documentTitle;

    QPointer<WebView> m_webView;
    QPointer<QWidget> m_mCustomNavBar;
    QPointer<QLabel> m_mTitleLabel;
    QPointer<QAbstractButton> m_mBackBtn;
    QPointer<QAbstractButton> m_refreshBtn;
};
