#pragma once

#include "platform/ActivityIndicatorView.h"
#include "screens/reader/MenuView.h"
#include "screens/reader/ThreadToolBar.h"
#include "platform/AlertViewDelegate.h"
#include "screens/contracts/ThreadReaderEntry.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "screens/reader/VLWebDelegate.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebViewDelegate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkRequest>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BBSAuthor;
class BBSComWordManager;
class MenuView;
class QAction;
class ReaderBarWatcher;
class ThreadToolBar;
class BBSContentParser;
class BBSItem;
class BBSLink;
class BBSPost;
class GDTNativeAdExtended;
class IMNativeExtended;
class MWPhoto;
class WBShareItem;
struct Notification;
class NavigationController;
class ViewController;

// The thread reader: one forum thread (a BBSItem) page by page in a VLWebView. The reader template
// is loaded into the web view once; every page is then fetched through the page-fetch pipeline,
// parsed by the site's content parser, written into the thread record, favourites and history,
// and rendered into the template by calls of the template's own page functions.
//
// Page content never becomes script: sections travel as JSON strings to setSection, text fields
// are HTML-escaped, post bodies are the parser's cleaned HTML, and the template carries a
// Content-Security-Policy under which only its own nonce-tagged script runs.
//
// Every link the page asks for comes to the web-view delegate and becomes an action of the reader
// (ThreadViewControllerLinks.cpp); the web view itself navigates only to the reader's own pages.
// The forum's reader decides startParseBBS; this class leaves it open.
class ThreadViewController : public VLProgressKeyViewController,
                             public ThreadReaderEntry,
                             public WebViewDelegate,
                             public VLWebDelegate,
                             public AlertViewDelegate {
    Q_OBJECT
public:
    // What the web view holds.
    enum HtmlType { HtmlNothing = 0, HtmlTemplate = 1, HtmlHelp = 2, HtmlError = 3, HtmlThreadPage = 4 };
    // The state of the current page load.
    enum LoadStatus : quint8 { LoadRequested = 0, LoadStarted = 1, LoadRendered = 2, LoadFailed = 3 };
    // viewType: the whole thread, the owner's posts filtered here, the owner's posts from the forum.
    enum ViewType { ViewAll = 0, ViewOwnerLocal = 1, ViewOwnerRemote = 2 };

    // Delays of the scheduled steps (milliseconds).
    static constexpr int StarParseAfterTemplateMs = 150;
    static constexpr int HideNavAfterTemplateMs = 15000;
    static constexpr int SettingsUpdateDelayMs = 100;
    static constexpr int LocalOwnerRenderDelayMs = 100;
    static constexpr int ShowTipDelayMs = 5000;
    static constexpr int CurlMs = 1000;
    static constexpr int PushMs = 750;

    explicit ThreadViewController(QObject *parent = nullptr);
    ~ThreadViewController() override;

    // ---- the thread
    std::shared_ptr<BBSItem> mBBSItem() const { return m_mBBSItem; }
    // The same item again changes nothing; a new item is taken with its mainPoster cleared.
    void setMBBSItem(std::shared_ptr<BBSItem> item) override;
    void reSetLoadPage() override { m_loadingPage = 1; }

    int htmlType() const { return m_htmlType; }
    quint8 loadStatus() const { return m_loadStatus; }
    qint64 loadingPage() const { return m_loadingPage; }
    qint64 viewType() const { return m_viewType; }
    void setViewType(qint64 type) { m_viewType = type; }
    QString currentURL() const { return m_currentURL; }
    void setCurrentURL(const QString &url) { m_currentURL = url; }
    QString posterName() const { return m_posterName; }
    void setPosterName(const QString &name) { m_posterName = name; }
    std::shared_ptr<BBSPost> poster() const { return m_poster; }
    void setPoster(const std::shared_ptr<BBSPost> &post) { m_poster = post; }
    QList<std::shared_ptr<BBSPost>> postList() const { return m_postList; }
    void setPostList(const QList<std::shared_ptr<BBSPost>> &posts) { m_postList = posts; }
    std::shared_ptr<BBSLink> nextLinks() const { return m_nextLinks; }
    void setNextLinks(const std::shared_ptr<BBSLink> &links) { m_nextLinks = links; }
    std::shared_ptr<BBSContentParser> contentParser() const { return m_contentParser; }
    bool successLoad() const { return m_successLoad; }
    qint64 filterCounts() const { return m_filterCounts; }
    void setFilterCounts(qint64 count) { m_filterCounts = count; }
    QString nativeAdsHtml() const { return m_nativeAdsHtml; }
    void setNativeAdsHtml(const QString &html) { m_nativeAdsHtml = html; }
    QString nativeAdsHtml_gdt() const { return m_nativeAdsHtml_gdt; }
    void setNativeAdsHtml_gdt(const QString &html) { m_nativeAdsHtml_gdt = html; }
    bool isViewThere() const { return m_isViewThere; }
    bool isPushOtherViewController() const { return m_isPushOtherViewController; }
    bool showToolbar() const { return m_showToolbar; }

    // ---- outlets of the interface file
    VLWebView *webView() const { return m_webView; }
    QWidget *whiteToolbar() const { return m_whiteToolbar; }
    QAbstractButton *exitPageBtn() const { return m_exitPageBtn; }
    QAbstractButton *firstBtn() const { return m_firstBtn; }
    QAbstractButton *prevBtn() const { return m_prevBtn; }
    QAbstractButton *choosePageBtn() const { return m_choosePageBtn; }
    QAbstractButton *nextPageBtn() const { return m_nextPageBtn; }
    QAbstractButton *lastPageBtn() const { return m_lastPageBtn; }
    QAbstractButton *shareBtn() const { return m_shareBtn; }
    // The loading cover and its text.
    QWidget *coverView() const { return m_coverView; }
    QLabel *indicatorLabel() const { return m_indicatorLabel; }
    bool isCoverShown() const;

    // ---- hooks of subclasses (the base answers)
    // The content parser's class name.
    virtual QString parserClass() const { return QStringLiteral("BBSContentParser"); }
    virtual QString logoImage() const { return QStringLiteral("vl_logo.png"); }
    virtual QString trackName() const { return QStringLiteral("看帖"); }
    virtual QString customCss() const { return QString(); }
    virtual QString commonCss() const { return QString(); }
    // Script of a subclass, run inside the template's own (trusted) script block.
    virtual QString customScript() const { return QString(); }
    virtual bool enableAuthorButton() const { return true; }
    virtual bool enableShowAuthor() const { return true; }
    virtual bool canCustomReply() const { return true; }
    virtual bool canCustomReport() const;
    virtual void initParser(const std::shared_ptr<BBSContentParser> &parser) { Q_UNUSED(parser); }
    virtual void willEndParser(const std::shared_ptr<BBSContentParser> &parser) { Q_UNUSED(parser); }
    virtual void willChangeViewType(qint64 index) { Q_UNUSED(index); }
    virtual void updateFromImgChanged() {}
    virtual void showTip1() {}
    // ---- the bar, its page menu and tool panel (ThreadViewControllerMenus.cpp)
    static constexpr int HideNavAfterShowMs = 10000;
    static constexpr int SingleTapDelayMs = 100;
    static constexpr int RefreshAfterPullMs = 100;
    static constexpr int BarSlideMs = 250;
    static constexpr int PanelSlideMs = 350;
    static constexpr int KeyboardLiftMs = 300;
    static constexpr int KeyboardLowerMs = 320;
    // The panel instruction of handleToolEx: slide away, leave open, remove at once.
    enum ToolAnswer { ToolSlideAway = 0, ToolStay = 1, ToolRemove = 2 };
    virtual void updateLinkbutton();
    // Slides the bar away after its while, unless a menu, a presented screen or the pointer is
    // on it.
    virtual void hideNav();
    // Brings the bar back, sliding (a tap, a key) or at once (the pointer at the page's foot:
    // the click that follows lands on the bar).
    void showNav(bool animated = true);
    virtual void updateToolbar();
    // The page menu (the bar's page button) and the tool panel (the bar's menu button).
    virtual void choosePage();
    virtual void sharePage();
    void showChoosePageMenu(bool animated);
    void hideChoosePageMenu(bool animated);
    MenuView *choosePageMenu() const { return m_choosePageMenu; }
    ThreadToolBar *toolPanel() const { return m_toolPanel; }
    int pageMenuOffset() const { return m_pageMenuOffset; }
    bool isPreShowPageMenu() const { return m_isPreShowPageMenu; }
    void enableUserInteraction(bool enabled);
    bool isShowingAnyPopView() const;
    void keepBarAfterPresentation();
    // Whether the pointer rests on the bar as it lies now.
    bool pointerRestsOnBar() const;
    // Slides the bar away after `ms`; a later call replaces the pending one.
    void hideNavAfter(int ms);
    void loadScheduledPageNow() override;
    virtual int handleToolEx(ThreadToolBar *panel, int tag);
    virtual bool customFavoryThread(const std::shared_ptr<BBSItem> &item) { Q_UNUSED(item); return true; }
    virtual bool removeFavoryThread(const std::shared_ptr<BBSItem> &item) { Q_UNUSED(item); return true; }
    virtual bool isSuppertPostThread() const { return true; }
    // No social network connects from a desktop: the selection menu offers no weibo item.
    virtual bool isWeiBoShare() const { return false; }
    virtual bool isWordSearch() const { return true; }
    virtual bool isHaveGotoLocalWebBrowser() const { return true; }
    virtual bool haveCustomWebViewMenu() const { return true; }
    // Rotation is the window turning between wider and taller than high.
    void viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator) override;
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override;
    bool needMonitorKeyBoard() override { return true; }
    void knWillShowFramKeyboard() override;
    void knWillHideFramKeyboard() override;
    void knWillChangeFramKeyboard() override {}

    // ---- gestures of the web view (ThreadViewControllerGestures.cpp)
    QPointF touchOnWeb() const { return m_touchOnWeb; }
    void singleTapOnWeb(VLWebView *webView, const QPointF &location) override;
    void doubleTapOnWeb(VLWebView *webView, const QPointF &location) override;
    void leftSwipeOnWeb(VLWebView *webView) override;
    void rightSwipeOnWeb(VLWebView *webView) override;
    void previousPageKeyOnWeb(VLWebView *webView) override;
    void pullFromTop(VLWebView *webView) override;
    void singleTap();
    void cancelSingleTap();
    // Whether text is selected in the page.
    bool isWorkingOnMenu();

    // ---- the text-selection menu (ThreadViewControllerTextMenu.cpp)
    static constexpr int CopiedLinkQuestionTag = 98714;
    QList<QAction *> customWebViewMenuItems();
    void addCustomWebViewMenu();
    void removeCustomWebViewMenu();
    void customMenuCopy();
    void customMenuFavorToPosterList();
    void customMenuWeiboShare();
    void customMenuBaiDuTextSearch();
    std::unique_ptr<BBSComWordManager> bbsCustomWordManager();
    // Clears the web ads of the page.
    virtual void clearAllAds();

    // ---- hooks of links and actions (the base answers)
    virtual QString authorClass() const { return QStringLiteral("BBSAuthor"); }
    virtual QString replyViewControllerClass() const { return QStringLiteral("ReplyTextViewController"); }
    virtual QString reportViewControllerClass() const { return QStringLiteral("ReportThreadViewController"); }
    virtual QString loginViewControllerClass() const { return QStringLiteral("AddUserViewController"); }
    // None in the base: the settings button opens nothing.
    virtual QString settingViewControllerClass() const { return QString(); }
    // A new wrapper for the screens the reader presents with their own top bar.
    virtual NavigationController *customNavigationController() const;
    virtual bool isHaveGotoSetting() const { return true; }
    // The store identifier of the maker's companion app, shown by the footer's "更多精彩" (one
    // for the iPad, another for other devices).
    virtual QString companionAppStoreId() const;
    virtual bool shouldOpenUrl(const QString &url) const { Q_UNUSED(url); return true; }
    virtual bool insideWebViewUserPCUserAgent() const { return true; }
    virtual bool haveWebReply() const { return false; }
    virtual QNetworkRequest getReplyRequest(const QString &text) const { Q_UNUSED(text); return {}; }
    virtual QString getReplyJavascript(const QString &text) const { Q_UNUSED(text); return QString(); }
    virtual QString getReplyCustomCss() const { return QString(); }
    virtual QString getUrlVerifyReg() const { return QString(); }
    // The initial text of a reply to `post` (none in the base), written for the reply page's text
    // area (ReplyQuote): the composer is given it as text.
    virtual QString doCustomReply(const std::shared_ptr<BBSPost> &post) { Q_UNUSED(post); return QString(); }
    virtual void willGoToReplyController() {}
    virtual bool willGoToReportController(const std::shared_ptr<BBSPost> &post) { Q_UNUSED(post); return true; }
    // A presented composer or report screen asks to go: the reader dismisses it.
    void DidDissModalViewController(ViewController *controller) override;
    virtual void doCustomInsideSendMessage(const QString &link) { Q_UNUSED(link); }
    // The picture browser of the reader's pictures; it opens on `url`.
    virtual void presentPhotoBrowserWithCurrentImage(const QString &url);

    // ---- links and actions
    static constexpr int LinkQuestionTag = 98713;
    static constexpr int LinkActionDelayMs = 300;
    static constexpr int PictureDelayMs = 300;
    // The reader's page header: the whole thread or the owner's posts only.
    void swithAuthor();
    // The user page of the poster named by an author link.
    void showAuthor(const QString &link);
    // Whether the user id is the logged-in account's own.
    bool isOwnUserId(const QString &id) const;
    // The same reader goes to a thread of the forum that a post links to.
    void presentInnerThread(const QString &url);
    void gotoDownloadRBox();
    void gotoLocalWebBrowser();
    QString getOriginalUrl() const { return m_currentURL; }
    void webWillRequestURL(const QString &url);
    void webWillRequestURL(const QString &url, bool forceUseCooke);
    void webWillRequestURL(const QString &url, const QString &ref, bool forceUseCooke, bool userAgentPC);
    virtual void presentInnerWebViewController(ViewController *controller, bool animated);
    // The cookies the in-app browser may take for `target`: only for the thread page's host or a
    // host under it, and only those that match the target.
    QList<QNetworkCookie> browserCookiesFor(const QUrl &target);
    std::shared_ptr<BBSPost> getPostFromPara(const QString &link) const;
    void private_doCustomReply(const QString &link);
    void private_doCustomReport(const QString &link);
    virtual void doCustomReport(const std::shared_ptr<BBSPost> &post);
    void private_gotoReplyViewController(const QString &text);
    void gotoWebReplyViewController(const QString &text);
    void gotoReplyViewController(const QString &text);
    void gotoReportViewController(const std::shared_ptr<BBSPost> &post);
    ViewController *replyViewController() const;
    ViewController *reportViewController() const;
    ViewController *loginViewController() const;
    ViewController *setViewController() const;
    void presentReplyViewController(ViewController *controller, bool animated);
    void presentReportViewController(ViewController *controller, bool animated);
    void gotoLoginViewController();
    void gotoSettingViewController();
    void presentSetViewController(ViewController *controller, bool animated);
    bool isLogin() const;
    // The link question's target and the picture waiting for its delayed opening.
    QString openURL() const { return m_openURL; }
    QString shouldPushImageURL() const { return m_shouldPushImageURL; }
    void delayPresentPhotoBrowserWithCurrentImage();
    void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) override;

    // ---- pictures, sharing and mail (ThreadViewControllerPictures.cpp)
    static constexpr int PictureSheetTag = 98712;
    // The page's pictures (the duplicates, smilies and non-web addresses left out), each with the
    // thread page as Referer; empty when the page gives none.
    QList<std::shared_ptr<MWPhoto>> generatePothos();
    virtual bool photoViewShowTitle() const { return false; }
    // The picture under the press-and-hold sheet, and the sheet's answers.
    QString saveImageURL() const { return m_saveImageURL; }
    void setSaveImageURL(const QString &url) { m_saveImageURL = url; }
    void pictureSheetClickedButtonAtIndex(int buttonIndex);
    std::shared_ptr<WBShareItem> mThreadShareItem() const { return m_mThreadShareItem; }
    void postShareItemToWeibo(std::shared_ptr<WBShareItem> item);
    void postThreadToWeibo();
    void gotoForwardEmail(const QString &title, const QString &body, bool isHTML);
    void gotoForwardIMessage(const QString &text);
    // The mail composer's result: 2 sent, 3 failed.
    void mailComposeFinished(int result);

    // ---- web ads (ThreadViewControllerAds.cpp)
    virtual bool enableWebAd() const { return true; }
    virtual bool shuldShowAd() const { return true; }
    GDTNativeAdExtended *nativeGDTAds() const { return m_nativeGDTAdsGuard ? m_nativeGDTAds : nullptr; }
    IMNativeExtended *nativeAds() const { return m_nativeAdsGuard ? m_nativeAds : nullptr; }
    // The first network's ads are never made by the reader; a subclass may give some.
    void setNativeAds(IMNativeExtended *ads);
    void initNativeAds();
    void natvieAdsNotification(const Notification &notification);
    void updateGDTWebAd();
    void updateWebAd();
    void clickGDTWebNativeAd();
    void clickWebNativeAd();
    // The shared banner, shown in the bar's place while the bar is hidden.
    void didAdShow();
    void hideAd();
    static QPoint ipadAdCenter(QWidget *root, QWidget *container);
    static QPoint iphoneAdCenter(QWidget *root, QWidget *container);
    // The HTML of one ad of each network: texts escaped, only web pictures.
    static QString gdtAdHtml(const QString &title, const QString &desc, const QString &picture);
    static QString inmobiAdHtml(const QString &title, const QString &desc);

    // ---- loading
    void starParse();
    // Answers false (and marks the load failed) only for an empty URL.
    bool parsePage(const QString &url);
    // Loads the template when the web view holds none for a thread; answers whether it did.
    bool loadTemplatePage();
    void refreshCurrentPage();
    void showActive();
    void hideActive();
    void loadHelpPage();
    void loadErrorPage();

    // ---- paging
    void nextPage();
    void prevPage();
    void firstPage();
    void endPage();
    // Loads the thread's last page afresh; answers whether a load started.
    bool forceToEndPage();
    // After a reply went out: the thread's last page, also when the reply opened a new one, shown
    // at its end, where the reply is.
    void showLastPageAfterReply();
    // The same for a reply sent in `thread` (its address), unless the reader has gone on to
    // another thread meanwhile.
    void showLastPageAfterReplyTo(const QString &thread);
    // Answers whether a load started.
    bool goToPage(qint64 page);
    void viewChangedToIndex(qint64 index);
    // The bar's exit: the ads go and the reader makes way for the thread lists.
    void close();
    // Where the lists are shown again on leaving a thread (the tablet reader keeps them in a
    // popover); the base has nothing to show.
    virtual void showThreadLists() {}

    // ---- rendering (the template and its sections)
    static QString templateCss(const QString &nonce, const QString &commonCss, const QString &customCss,
                               const QString &customScript);
    virtual QString templateHtml();
    // The nonce of the template loaded last: the one script block allowed to run.
    QString templateNonce() const { return m_templateNonce; }
    virtual QString headerHtml(const QString &title, quint64 access, quint64 reply, qint64 currentPage,
                               qint64 totalPage, bool onlyAuthor, bool showOption) const;
    QString postsHtml(const QString &author, const std::shared_ptr<BBSPost> &owner,
                      const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor, qint64 page,
                      qint64 *skipped);
    static QString footerHtml(qint64 currentPage, qint64 totalPage);
    void updateHeaderSection(const QString &title, quint64 access, quint64 reply, qint64 currentPage,
                             qint64 totalPage, bool onlyAuthor, bool showOption);
    void updatePostSection(const QString &author, const std::shared_ptr<BBSPost> &owner,
                           const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor, qint64 page);
    virtual void updateFooterSection(qint64 currentPage, qint64 totalPage);
    // 0 header, 1 posts, 2 footer.
    void updateSection(int section, const QString &html);
    // The script that puts `html` into the section with that element id.
    static QString sectionScript(const QString &sectionId, const QString &html);
    void generateLoadingHtml(qint64 page);
    void generateHTML();
    bool isBackListOfAuthor(const QString &name) const;

    // ---- theme and fonts
    void updateFromTheme();
    virtual void updateFromNightChanged();
    void updateFromBrightness();
    void updateFromFontChanged();
    void updateFromFastScroll();
    virtual void updateAuthorButton();
    static int getFontSize();
    static int getLineHeight();
    bool lightStatusBar() const override;
    // The strip behind the status bar goes and comes with the status bar.
    void updateStatusBarFinished() override;

    // ---- page-fetch hooks
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override;
    void requestStarted(HttpRequest *request) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;
    void responseRequestCookies(const QList<QNetworkCookie> &cookies) override { Q_UNUSED(cookies); }
    void setProgress(float progress) override;

    // ---- web view
    // The reader's own page loads go ahead; every link and window.open becomes an action.
    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const Error &error) override;

protected:
    // The address of the thread the native reply composer was last opened for.
    const QString &replyComposerThread() const { return m_replyComposerThread; }
    // Runs `script` in the page (its answer is not waited for).
    void evaluate(const QString &script);
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;
    void viewDidDisappear(bool animated) override;

    // Fills the record of the thread from the parser, then favourites and history.
    void initThreadData();
    // Takes the page's answer through the parser; answers whether one resulted.
    bool parseAnswer(HttpRequest *request);

    // The old page slides away as a picture while the next one loads: up or down for the bar's
    // page moves (CurlMs), sideways for swipes (PushMs).
    enum class PageTurn { CurlUp, CurlDown, PushFromRight, PushFromLeft };
    void pageTurn(PageTurn turn);

private:
    void askToOpenLink(const QString &url);
    // The question asked logged out before the reply or report screen; answers whether it opened
    // the login screen (m_loginPage).
    bool askForLogin(const QString &message);
    // What was asked for before a login (a reply, a report) goes on by itself once the login
    // screen has gone with the user logged in, on the same thread; one waits at a time, the
    // latest asked for.
    void goOnOnceLoggedIn(ViewController *loginPage, const std::function<void()> &action);
    void makeCover();
    void updateCoverText();
    void bindOutlets();
    // A page link of the record: the loading header for `page`, the cover, the fetch.
    void loadPageDirect(const QString &link, qint64 page);
    // Whether a later page exists: neither the page on screen nor the one loading is the last.
    bool canTurnForward() const;
    // The fetch of `link` as page `page`, the spinner shown, without the loading header.
    void parsePageShowingActive(const QString &link, qint64 page);
    void settingsKeyChanged(const QString &key);
    void fadeInWebView();
    QString resourceText(const QString &name) const;
    QString templateBaseUrlText() const;

    int m_htmlType = HtmlNothing;
    std::shared_ptr<BBSItem> m_mBBSItem;
    QPointer<QLabel> m_logoView;
    QPointer<ActivityIndicatorView> m_activeView;
    QPointer<QLabel> m_indicatorLabel;
    std::shared_ptr<BBSLink> m_nextLinks;
    qint64 m_loadingPage = 1;
    QString m_posterName;
    QPointer<QWidget> m_coverView;
    QString m_currentURL;
    qint64 m_viewType = ViewAll;
    std::shared_ptr<BBSPost> m_poster;
    QList<std::shared_ptr<BBSPost>> m_postList;
    bool m_successLoad = false;
    // What the page being loaded does for a reply just sent. Set once that load has started, and
    // cleared by any other load, by another thread and by a failed load: it belongs to the load.
    enum class AfterReply {
        Nothing,
        FollowToLastPage,   // goes on to the last page it names, which the reply may have opened
        ShowEnd,            // shows its end, where the reply is
    };
    AfterReply m_afterReply = AfterReply::Nothing;
    // Loads the last page and gives that load `then`; nothing when no load starts.
    void loadLastPageForReply(AfterReply then);
    // The thread the native reply composer was opened for.
    QString m_replyComposerThread;
    std::shared_ptr<BBSContentParser> m_contentParser;
    quint8 m_loadStatus = LoadRequested;
    bool m_isViewThere = false;
    bool m_isPushOtherViewController = false;
    QPointer<ViewController> m_loginPage;
    QMetaObject::Connection m_afterLogin;
    bool m_showToolbar = false;
    qint64 m_filterCounts = 0;
    QString m_nativeAdsHtml;
    QString m_nativeAdsHtml_gdt;

    QPointer<VLWebView> m_webView;
    QPointer<QWidget> m_whiteToolbar;
    QPointer<QAbstractButton> m_exitPageBtn;
    QPointer<QAbstractButton> m_firstBtn;
    QPointer<QAbstractButton> m_prevBtn;
    QPointer<QAbstractButton> m_choosePageBtn;
    QPointer<QAbstractButton> m_nextPageBtn;
    QPointer<QAbstractButton> m_lastPageBtn;
    QPointer<QAbstractButton> m_shareBtn;
    // Covers the web view while the template loads (the view's alpha 0), faded away after.
    QPointer<QWidget> m_webViewVeil;

    QString m_openURL;
    QString m_shouldPushImageURL;
    QString m_saveImageURL;
    std::shared_ptr<WBShareItem> m_mThreadShareItem;
    // The ad objects, each with a guard that forgets it when it goes.
    GDTNativeAdExtended *m_nativeGDTAds = nullptr;
    QPointer<QObject> m_nativeGDTAdsGuard;
    IMNativeExtended *m_nativeAds = nullptr;
    QPointer<QObject> m_nativeAdsGuard;

    QPointer<MenuView> m_choosePageMenu;
    QPointer<ThreadToolBar> m_toolPanel;
    bool m_isPreShowPageMenu = false;
    // The bar was slid away (hideNav) and not brought back yet.
    bool m_barHidden = false;
    int m_pageMenuOffset = 0;
    QPointF m_touchOnWeb;
    QList<QAction *> m_menuItems;
    // The menu x of the page menu for the root view's width.
    int pageMenuX() const;
    void placePageMenu(int y, bool animated, std::function<void()> done = {});
    void closeToolPanel(int answer);
    // Takes the bar out of the root layout so it lies over the page's foot and can slide away.
    void attachBarOverlay();
    // The bar is used (the pointer at the page's foot or on the bar, a key): shown, or kept for
    // a fresh while.
    void barUsed(bool animated);
    void pointerMovedInReader(const QPoint &at);
    // The pending hiding comes no sooner than `ms` from now.
    void keepBarFor(int ms);
    QPointer<ReaderBarWatcher> m_barWatcher;
    // F5 reloads the page; Esc closes the page menu and the tool panel.
    void installKeyCommands();

    QString m_templateNonce;
    // The template is loading: pages wait for its finish.
    bool m_templateLoading = false;
    // The template load the reader asked for and has not yet seen put to it.
    QString m_expectedTemplateUrl;
};
