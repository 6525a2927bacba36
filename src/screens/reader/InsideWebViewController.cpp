/*
 * Runs a small browser screen: it loads an address with its own headers and handles history,
 * reload, sharing and a menu for selected text. viewDidLoad connects the outlets and delegates and
 * only then calls gotoURL, which builds the request from the user-agent flag, the default cookies
 * and the referer. The web view reports back through the webViewDid callbacks; they count starts
 * and ends, and uploadingView shows the spinner while the two counts differ. A finished load also
 * renews the title, and a failed one queues an alert. The destructor detaches the web view and
 * cancels queued calls, since both refer to this screen.
 */
#include "screens/reader/InsideWebViewController.h"

#include "platform/ActionSheet.h"
#include "platform/ActivityIndicatorView.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "screens/reader/BrowserBarIcons.h"
#include "platform/DelayedPerform.h"
#include "platform/FirstRequestReferer.h"
#include "platform/KeyCommands.h"
#include "screens/shell/NLBaseAlert.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NavigationController.h"
#include "screens/reader/SelectedTextActions.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "platform/StatusBar.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "screens/reader/VLWebView.h"
#include "screens/words/VLWordsBaseView.h"
#include "platform/WebViewError.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace {

// Runs during static initialization, so the class name is known before an interface file is
// loaded. The check leaves a registration made elsewhere in place.
const bool registered = [] {
    // The interface file names the reading web view.
    if (!UiClassRegistry::hasWidget(QStringLiteral("VLWebView")))
        UiClassRegistry::registerWidget<VLWebView>(QStringLiteral("VLWebView"));
    return true;
}();

const QString kPromptErrorKey = QStringLiteral("promptError");

} // namespace

InsideWebViewController::InsideWebViewController(QObject *parent)
    : ThemedStatusBarProgressViewController(QStringLiteral("InsideWebViewController"), parent)
{
    // Refers to the constant so that it counts as used; its value does not matter.
    Q_UNUSED(registered)
}

InsideWebViewController::~InsideWebViewController()
{
    // The overwrite is set through a static call and would outlive this screen, so a screen that
    // switched it on takes it back.
    if (m_mPCUserAgent)
        VLMutableURLRequest::unSetupUserAgentOverwrite();
    DelayedPerform::cancelAll(this);
    // The delegates are cleared before the load is stopped: stopping may report a failure, and
    // that must not reach a screen already being destroyed.
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->setVlWebDelegate(nullptr);
        m_webView->setMenuItems({});
        m_webView->stopLoading();
    }
    // A spinner taken out of the view belongs to this screen alone.
    if (m_mActivityView && !m_mActivityView->parentWidget())
        delete m_mActivityView.data();
}

QString InsideWebViewController::pcUserAgent()
{
    return VLMutableURLRequest::PCUserAgent();
}

// Starts a load with this screen's headers. True means that the request was handed to the web
// view, not that the page arrived; false means there is no request or no web view.
bool InsideWebViewController::gotoURL(const QUrl &url)
{
    auto request = VLMutableURLRequest::requestWithURL(url);
    if (!request || !m_webView)
        return false;
    if (m_mPCUserAgent) {
        VLMutableURLRequest::setupUserAgentOverwrite();
        request->setValue(pcUserAgent(), QStringLiteral("User-Agent"));
    }
    // Joins the cookies into one header value: a=1 and b=2 become "a=1; b=2". With no cookies the
    // header is left out altogether.
    QString cookieText;
    for (const QNetworkCookie &cookie : m_mDefaultCookies) {
        const QString pair = QString::fromUtf8(cookie.name()) + QLatin1Char('=') + QString::fromUtf8(cookie.value());
        cookieText = cookieText.isEmpty() ? pair : cookieText + QStringLiteral("; ") + pair;
    }
    if (!cookieText.isEmpty())
        request->setValue(cookieText, QStringLiteral("Cookie"));
    if (!m_urlRef.isEmpty())
        request->setValue(m_urlRef, QStringLiteral("Referer"));

    // The web engine takes its own request type, so address and headers are copied over one by
    // one.
    QWebEngineHttpRequest load(request->url());
    for (const auto &header : request->requestHeaders())
        load.setHeader(header.first, header.second);
    if (QWebEnginePage *page = m_webView->page()) {
        // Told before the load starts, so that the referer is already expected when the page's
        // first request goes out.
        FirstRequestReferer::of(page)->expect(load.url(), request->requestHeader("Referer"));
    }
    m_webView->loadRequest(load);
    return true;
}

void InsideWebViewController::viewDidLoad()
{
    // The counts start equal, which uploadingView reads as nothing loading.
    m_startCounts = 0;
    m_endCounts = 0;
    // Only ever switches the desktop user agent on; a flag set by the caller stays when automatic
    // mode is off.
    if (m_autoUserAgent)
        m_mPCUserAgent = true;
    if (m_mPCUserAgent)
        VLMutableURLRequest::setupUserAgentOverwrite();

    // Any outlet may be missing from the interface file and is then null, hence the test before
    // each later use.
    m_webView = outlet<VLWebView>(QStringLiteral("webView"));
    m_mNavigationView = outlet<QWidget>(QStringLiteral("mNavigationView"));
    m_mTopTitleLabel = outlet<QLabel>(QStringLiteral("mTopTitleLabel"));
    m_mNavToolBar = outlet<QWidget>(QStringLiteral("mNavToolBar"));
    m_mBarBtnBackItem = outlet<QAbstractButton>(QStringLiteral("mBarBtnBackItem"));
    m_mBarBtnNextItem = outlet<QAbstractButton>(QStringLiteral("mBarBtnNextItem"));
    m_reflushButton = outlet<QAbstractButton>(QStringLiteral("reflushButton"));
    m_saveActionButton = outlet<QAbstractButton>(QStringLiteral("saveActionButton"));
    m_closeButton = outlet<QAbstractButton>(QStringLiteral("closeButton"));
    if (m_mBarBtnBackItem)
        connect(m_mBarBtnBackItem, &QAbstractButton::clicked, this, &InsideWebViewController::prePage);
    if (m_mBarBtnNextItem)
        connect(m_mBarBtnNextItem, &QAbstractButton::clicked, this, &InsideWebViewController::nextPage);
    if (m_reflushButton)
        connect(m_reflushButton, &QAbstractButton::clicked, this, &InsideWebViewController::reflush);
    if (m_saveActionButton)
        connect(m_saveActionButton, &QAbstractButton::clicked, this, &InsideWebViewController::saveAction);
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, [this] { backAction(m_closeButton); });
    // Esc reaches the screen through its presentation; these keys are the browser's own.
    KeyCommands::setHandler(view(), KeyCommand::Close, [this] {
        backAction(nullptr);
        return true;
    });
    // Unlike Close, this key first steps back through the page history and leaves the screen only
    // when there is none.
    KeyCommands::setHandler(view(), KeyCommand::Back, [this] {
        goBackOrLeave();
        return true;
    });

    if (m_webView) {
        // Connected before the base class's viewDidLoad and well before the first load, so no
        // start or end goes uncounted.
        m_webView->setDelegate(this);
        // A page that fails is told in the app's alert: the web engine's own error page (in
        // English) is not put behind it.
        if (QWebEnginePage *page = m_webView->page())
            page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }
    ThemedStatusBarProgressViewController::viewDidLoad();

    // Stands until showDocumentTitle finds a title in the page.
    const QString title = QStringLiteral("沃岭阅读");
    setTitle(title);
    if (m_mTopTitleLabel)
        m_mTopTitleLabel->setText(title);

    if (m_webView) {
        m_webView->setVlWebDelegate(this);
        m_webView->setMSliderMeginTop(10);
        m_webView->setMSliderMeginBottom(10);
        m_webView->setMPullUpText(QStringLiteral("松开重新下载..."));
        m_webView->setMPullDownText(QStringLiteral("下拉重新下载..."));
    }

    Settings *settings = Settings::defaultSetting();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    // One colour for the title and the icons, taken from the same settings as the background so
    // that they stay readable on it.
    const QColor front = settings->frontColor();
    if (m_mTopTitleLabel) {
        QPalette labelPalette = m_mTopTitleLabel->palette();
        labelPalette.setColor(QPalette::WindowText, front);
        m_mTopTitleLabel->setPalette(labelPalette);
    }
    if (m_mBarBtnBackItem)
        m_mBarBtnBackItem->setIcon(BrowserBarIcons::back(front));
    if (m_mBarBtnNextItem)
        m_mBarBtnNextItem->setIcon(BrowserBarIcons::forward(front));
    if (m_reflushButton)
        m_reflushButton->setIcon(BrowserBarIcons::reload(front));
    if (m_saveActionButton)
        m_saveActionButton->setIcon(BrowserBarIcons::action(front));
    if (m_closeButton)
        m_closeButton->setIcon(BrowserBarIcons::back(front));
    // Nothing has been loaded yet, so this starts the back and forward buttons disabled.
    updateHistoryButtons();
    if (m_webView)
        m_webView->updateScrollBar();

    // Comes last: the delegates, the user agent and the page settings must be in place before the
    // first request leaves.
    gotoURL(QUrl(m_url));
}

void InsideWebViewController::viewWillAppear(bool animated)
{
    ThemedStatusBarProgressViewController::viewWillAppear(animated);
    if (navigationController()) {
        // The container's bar stands in for the screen's own; the layout gives its room to the page.
        if (m_mNavigationView)
            m_mNavigationView->hide();
        UIViewController_ImageBackButton::setUpImageBackButton(this);
    }
}

void InsideWebViewController::viewDidAppear(bool animated)
{
    ThemedStatusBarProgressViewController::viewDidAppear(animated);
    // The menu is added when the screen has appeared and removed in viewWillDisappear, so it is
    // not left on the web view while the screen is away.
    if (haveCustomWebViewMenu())
        addCustomWebViewMenu();
}

void InsideWebViewController::viewWillDisappear(bool animated)
{
    removeCustomWebViewMenu();
    if (QWidget *window = view()->window())
        window->activateWindow();
    ThemedStatusBarProgressViewController::viewWillDisappear(animated);
    // A load may still be running when the screen goes; the network sign must not stay on because
    // of it.
    hideApplicationNetworkStatus();
}

// Starts the counting afresh. If three loads had started and two had ended, keeping the counts
// would leave the spinner turning after the reload is done.
void InsideWebViewController::reflush()
{
    if (!m_webView)
        return;
    m_webView->stopLoading();
    m_startCounts = 0;
    m_endCounts = 0;
    // With both counts at zero this hides the spinner; the reload's own start brings it back.
    uploadingView();
    m_webView->reload();
}

// Puts the spinner in the middle of MBFrame, creating it on first use. hideMBActive takes it out
// of the view but keeps the object, so later calls only give it its parent again.
void InsideWebViewController::showMBActive()
{
    if (m_mActivityView && m_mActivityView->isAnimating())
        return;
    if (!m_mActivityView) {
        m_mActivityView = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
        m_mActivityView->setHidesWhenStopped(true);
    }
    if (!m_mActivityView->parentWidget())
        m_mActivityView->setParent(view());
    // Sized before it is centred, because the centre is worked out from the spinner's own
    // rectangle.
    m_mActivityView->resize(m_mActivityView->sizeHint());
    QRect frame = m_mActivityView->geometry();
    frame.moveCenter(MBFrame().center());
    m_mActivityView->setGeometry(frame);
    m_mActivityView->raise();
    m_mActivityView->show();
    m_mActivityView->startAnimating();
}

void InsideWebViewController::hideMBActive()
{
    if (!m_mActivityView || m_mActivityView->isHidden())
        return;
    m_mActivityView->hide();
    m_mActivityView->stopAnimating();
    // Without a parent the view no longer deletes the spinner; the destructor does so in that
    // case.
    m_mActivityView->setParent(nullptr);
}

// Compares the two counts instead of keeping a flag, so overlapping loads work: after two starts
// and one end the spinner stays, and the second end hides it.
void InsideWebViewController::uploadingView()
{
    if (m_startCounts == m_endCounts)
        hideMBActive();
    else
        showMBActive();
}

void InsideWebViewController::promptError(const Error &error)
{
    if (error.isNull())
        return;
    const QString description = error.localizedDescription();
    // An error without a text would open an empty alert, so nothing is shown.
    if (description.isEmpty())
        return;
    NLBaseAlert::SystemAlert(description);
}

void InsideWebViewController::prePage()
{
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack();
}

void InsideWebViewController::nextPage()
{
    if (m_webView && m_webView->canGoForward())
        m_webView->goForward();
}

// Serves the Back key: the page history comes first, and the screen closes once it is used up.
void InsideWebViewController::goBackOrLeave()
{
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack();
    else
        backAction(nullptr);
}

void InsideWebViewController::saveAction()
{
    // The order of the titles matters: actionSheetClickedButtonAtIndex takes index 0 as copying
    // the link and 1 as opening it in the browser.
    auto *sheet = new ActionSheet(QString(""), this, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("复制链接"), QStringLiteral("在浏览器打开")});
    sheet->setActionSheetStyle(Settings::defaultSetting()->night() ? ActionSheet::StyleBlackTranslucent
                                                                    : ActionSheet::StyleDefault);
    // The sheet is placed in this widget's coordinates, so the button's position is converted:
    // both corners are mapped into the window and subtracted. A button at (300, 10) and a page at
    // (0, 44) give (300, -34).
    QWidget *in = m_webView ? static_cast<QWidget *>(m_webView) : view();
    // Shown over the page, its arrow on the button that asked for it.
    if (m_saveActionButton && m_saveActionButton->isVisible())
        sheet->showFromRect(QRect(m_saveActionButton->mapTo(in->window(), QPoint()) - in->mapTo(in->window(), QPoint()),
                                  m_saveActionButton->size()),
                            in, true);
    else
        sheet->showInView(in);
}

void InsideWebViewController::actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex)
{
    Q_UNUSED(sheet)
    if (buttonIndex != 0 && buttonIndex != 1)
        return;
    // The address shown at this moment, which may differ from the one the screen was opened with
    // after links or redirects. An empty one leaves nothing to copy or open.
    const QUrl address = m_webView ? m_webView->url() : QUrl();
    if (address.isEmpty())
        return;
    // The clipboard gets the percent-encoded form, so an address with Chinese characters or spaces
    // can be pasted as one piece.
    if (buttonIndex == 1)
        QDesktopServices::openUrl(address);
    else
        QApplication::clipboard()->setText(address.toString(QUrl::FullyEncoded));
}

// Builds the actions on the first call and returns the same list afterwards. They are children of
// this screen and go with it. isWordSearch is asked only while building, so a later change of its
// answer does not alter the menu.
QList<QAction *> InsideWebViewController::customWebViewMenuItems()
{
    if (m_menuItems.isEmpty()) {
        const auto item = [this](const QString &text, void (InsideWebViewController::*slot)()) {
            auto *action = new QAction(text, this);
            connect(action, &QAction::triggered, this, slot);
            m_menuItems.append(action);
        };
        item(QStringLiteral("拷贝"), &InsideWebViewController::customMenuCopy);
        item(QStringLiteral("收藏"), &InsideWebViewController::customMenuFavorToPosterList);
        if (isWordSearch())
            item(QStringLiteral("搜索"), &InsideWebViewController::customMenuBaiDuTextSearch);
    }
    return m_menuItems;
}

void InsideWebViewController::addCustomWebViewMenu()
{
    if (m_webView && Utility::IOSVersion32Late())
        m_webView->setMenuItems(customWebViewMenuItems());
}

void InsideWebViewController::removeCustomWebViewMenu()
{
    if (m_webView)
        m_webView->setMenuItems({});
}

void InsideWebViewController::customMenuCopy()
{
    if (!m_webView)
        return;
    const QString text = m_webView->getCurrentHtmlSelectedString();
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    NLBaseAlert::ShowTipMessage(QStringLiteral("拷贝到剪切板成功！"));
}

// Hands the caller a manager of its own, or null when the phrase file could not be put in place.
std::unique_ptr<BBSComWordManager> InsideWebViewController::bbsCustomWordManager()
{
    // The same file and seed as the phrase panel and the phrase list screen.
    if (!VLWordsBaseView::copyComWordsToDocumentsDirAtomically(false))
        return nullptr;
    return BBSComWordManager::initWithPath(VLWordsBaseView::customWordsPath());
}

void InsideWebViewController::customMenuFavorToPosterList()
{
    if (!m_webView)
        return;
    const QString text = m_webView->getCurrentHtmlSelectedString();
    if (text.isEmpty())
        return;
    auto manager = bbsCustomWordManager();
    if (!manager)
        return;
    // The tip follows the outcome of saving, so the user also hears of a failure.
    NLBaseAlert::ShowTipMessage(SelectedTextActions::saveAsPhrase(*manager, text) ? QStringLiteral("保存到回帖列表成功！")
                                                                                  : QStringLiteral("保存到回帖列表失败！"));
}

// Searches the web for the selected text and shows the result in this same web view. An address
// that cannot be built and a load that cannot be started end in the same alert.
void InsideWebViewController::customMenuBaiDuTextSearch()
{
    if (!m_webView)
        return;
    // The filtered text is tested, not the raw selection, so a selection with nothing left after
    // filtering starts no search.
    const QString word = NSString_filter::filterControlString(m_webView->getCurrentHtmlSelectedString());
    if (word.isEmpty())
        return;
    const QUrl address = SelectedTextActions::webSearchAddress(word);
    if (address.isEmpty() || !gotoURL(address))
        NLBaseAlert::SystemAlert(QStringLiteral("不能搜索！"));
}

// Lets each navigation go ahead, links as well as the addresses loaded by gotoURL.
bool InsideWebViewController::webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation)
{
    Q_UNUSED(webView)
    Q_UNUSED(navigation)
    return true;
}

void InsideWebViewController::webViewDidStartLoad(WebView *webView)
{
    Q_UNUSED(webView)
    ++m_startCounts;
    // Switched off again by a finished load, by a failed one and when the screen disappears.
    showApplicationNetworkStatus();
    // The spinner runs from the first start, not only once a load has ended.
    uploadingView();
}

// Called after each end of a load, good or bad, because both can change what lies before and after
// the current page.
void InsideWebViewController::updateHistoryButtons()
{
    if (m_mBarBtnBackItem)
        m_mBarBtnBackItem->setEnabled(m_webView && m_webView->canGoBack());
    if (m_mBarBtnNextItem)
        m_mBarBtnNextItem->setEnabled(m_webView && m_webView->canGoForward());
}

void InsideWebViewController::webViewDidFinishLoad(WebView *webView)
{
    Q_UNUSED(webView)
    ++m_endCounts;
    hideApplicationNetworkStatus();
    updateHistoryButtons();
    // Runs after the end was counted; the other way round the last load would leave the spinner
    // on.
    uploadingView();
    if (!m_webView)
        return;
    // Asked without waiting for the answer: waiting runs the event loop, in which the screen may
    // be closed and destroyed under this call. A page going with the screen answers while the
    // screen is half destroyed: the answer is dropped once this class's part is gone.
    m_webView->evaluateJavaScript(QStringLiteral("document.title"),
                                  [this, alive = std::weak_ptr<const char>(m_lifetime)](const QVariant &answer) {
                                      if (!alive.expired())
                                          showDocumentTitle(answer.toString());
                                  });
}

// Takes the script's answer, or the web view's title when that is empty. If neither gives a real
// title, the one already shown stays.
void InsideWebViewController::showDocumentTitle(QString documentTitle)
{
    if (documentTitle.isEmpty() && m_webView) {
        // The page's own title is the same text (it falls back to the address when the document
        // has none, which is no title).
        const QString pageTitle = m_webView->title();
        const QUrl address = m_webView->url();
        // The address can stand in as title with or without its scheme, so both forms are ruled
        // out. Removing the scheme leaves "//host/page", and mid(2) cuts that to "host/page".
        if (pageTitle != address.toString() && pageTitle != address.toString(QUrl::RemoveScheme).mid(2))
            documentTitle = pageTitle;
    }
    if (documentTitle.isEmpty())
        return;
    setTitle(documentTitle);
    if (m_mTopTitleLabel)
        m_mTopTitleLabel->setText(documentTitle);
}

// A failure counts as an end like a finished load does; otherwise the two counts would never meet
// again and the spinner would go on.
void InsideWebViewController::webViewDidFailLoad(WebView *webView, const Error &error)
{
    Q_UNUSED(webView)
    ++m_endCounts;
    hideApplicationNetworkStatus();
    updateHistoryButtons();
    // A cancelled load, such as one stopped by reflush, is no error for the user. Other errors are
    // shown after a delay, outside the web view's callback; the destructor's cancelAll drops an
    // alert still waiting, which matters because it captures `this`.
    if (!WebViewError::isCancelled(error))
        DelayedPerform::perform(this, kPromptErrorKey, kErrorAlertDelayMs, [this, error] { promptError(error); });
    uploadingView();
}
