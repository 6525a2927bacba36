#pragma once

#include "platform/ActionSheetDelegate.h"
#include "screens/shell/ThemedStatusBarProgressViewController.h"
#include "screens/reader/VLWebDelegate.h"
#include "platform/WebViewDelegate.h"

#include <QList>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class ActivityIndicatorView;
class BBSComWordManager;
class QAction;
class QAbstractButton;
class QLabel;
class VLWebView;

// The app's own web browser: one address opened with the desktop User-Agent (by default), the
// caller's cookies and Referer, a spinner while loads run, back, forward, reload, copying the
// address or handing it to the desktop browser, and a selection menu of its own (copy, keep as a
// common reply phrase, web search). While a browser that sends the desktop User-Agent lives, every
// web view of the app sends it (they share one profile); closing the browser ends that.
class InsideWebViewController : public ThemedStatusBarProgressViewController,
                                public WebViewDelegate,
                                public ActionSheetDelegate,
                                public VLWebDelegate {
    Q_OBJECT
public:
    // How long a load error waits before its alert.
    static constexpr int kErrorAlertDelayMs = 300;

    explicit InsideWebViewController(QObject *parent = nullptr);
    ~InsideWebViewController() override;

    // ---- set by the caller before the screen is shown
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString urlRef() const { return m_urlRef; }
    void setUrlRef(const QString &urlRef) { m_urlRef = urlRef; }
    QList<QNetworkCookie> mDefaultCookies() const { return m_mDefaultCookies; }
    void setMDefaultCookies(const QList<QNetworkCookie> &cookies) { m_mDefaultCookies = cookies; }
    bool mPCUserAgent() const { return m_mPCUserAgent; }
    void setMPCUserAgent(bool on) { m_mPCUserAgent = on; }
    bool autoUserAgent() const { return m_autoUserAgent; }
    void setAutoUserAgent(bool on) { m_autoUserAgent = on; }

    // ---- outlets and state
    VLWebView *webView() const { return m_webView; }
    QWidget *mNavigationView() const { return m_mNavigationView; }
    QAbstractButton *mBarBtnBackItem() const { return m_mBarBtnBackItem; }
    QAbstractButton *mBarBtnNextItem() const { return m_mBarBtnNextItem; }
    QAbstractButton *reflushButton() const { return m_reflushButton; }
    QAbstractButton *saveActionButton() const { return m_saveActionButton; }
    QLabel *mTopTitleLabel() const { return m_mTopTitleLabel; }
    QWidget *mNavToolBar() const { return m_mNavToolBar; }
    ActivityIndicatorView *mActivityView() const { return m_mActivityView; }
    uint startCounts() const { return m_startCounts; }
    uint endCounts() const { return m_endCounts; }

    static QString pcUserAgent();
    // Loads the address with the User-Agent, cookies and Referer this screen sends; false when no
    // request can be made from it.
    bool gotoURL(const QUrl &url);

    // ---- bar buttons
    void reflush();
    void prePage();
    void nextPage();
    void saveAction();
    // Alt+Left and Backspace: back in the page's history while there is one, then out.
    void goBackOrLeave();

    // ---- spinner
    void showMBActive();
    void hideMBActive();
    void uploadingView();
    // Shows the loaded document's title (or the page's, when the document names none).
    void showDocumentTitle(QString documentTitle);
    void promptError(const Error &error);

    // ---- selection menu
    bool haveCustomWebViewMenu() const { return true; }
    bool isWordSearch() const { return true; }
    QList<QAction *> customWebViewMenuItems();
    void addCustomWebViewMenu();
    void removeCustomWebViewMenu();
    void customMenuCopy();
    // The user's phrase list in Documents, seeded from the resources when missing (kept and tried
    // again while the disk refuses it); null when there is no seed or the file cannot be read.
    static std::unique_ptr<BBSComWordManager> bbsCustomWordManager();
    void customMenuFavorToPosterList();
    void customMenuBaiDuTextSearch();

    // ---- web view reports
    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override;
    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const Error &error) override;
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateHistoryButtons();

    QPointer<VLWebView> m_webView;
    // Lives exactly as long as this class's part of the screen (see webViewDidFinishLoad).
    const std::shared_ptr<const char> m_lifetime = std::make_shared<const char>();
    QPointer<QWidget> m_mNavigationView;
    QPointer<QAbstractButton> m_mBarBtnBackItem;
    QPointer<QAbstractButton> m_mBarBtnNextItem;
    QPointer<QAbstractButton> m_reflushButton;
    QPointer<QAbstractButton> m_saveActionButton;
    // The way back in the screen's own top bar (inside a navigation container the bar's back
    // button stands in for it, and the top bar is hidden).
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QLabel> m_mTopTitleLabel;
    QPointer<QWidget> m_mNavToolBar;
    bool m_mPCUserAgent = false;
    QList<QNetworkCookie> m_mDefaultCookies;
    QString m_url;
    QPointer<ActivityIndicatorView> m_mActivityView;
    bool m_autoUserAgent = true;
    QString m_urlRef;
    uint m_startCounts = 0;
    uint m_endCounts = 0;
    QList<QAction *> m_menuItems;
};
