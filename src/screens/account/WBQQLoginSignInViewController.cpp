/*
 * Loads a service's authorize page and watches its navigations for the return address with a code.
 * That navigation is stopped and authorToURL requests the address itself; the answer goes to the
 * delegate, and success leaves the page. m_loginRequest names the one request that counts: a new
 * start, a refresh or leaving cancels it, and the handlers ignore any other. m_needHide is false
 * while that request runs, so that the web view's load reports leave the busy sign on. Type, app
 * id and return address must be set before viewDidLoad, which starts the first load.
 */
#include "screens/account/WBQQLoginSignInViewController.h"

#include "screens/shell/BackButtonLook.h"
#include "platform/AlertView.h"
#include "platform/AppPaths.h"
#include "platform/HttpRequest.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "platform/WebView.h"
#include "platform/WebViewError.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWebEngineHttpRequest>

namespace {

const bool registered = [] {
    // The name "WebView" may be registered already, and that registration is then kept.
    if (!UiClassRegistry::hasWidget(QStringLiteral("WebView")))
        UiClassRegistry::registerWidget<WebView>(QStringLiteral("WebView"));
    UiClassRegistry::registerViewController<WBQQLoginSignInViewController>(QStringLiteral("WBQQLoginSignInViewController"));
    return true;
}();

constexpr double kPassportTimeoutSeconds = 60.0;
const QString kAccept = QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8");
const QString kCodeMarker = QStringLiteral("code=");

// The app's texts by key, from the resource "Localizable.plist"; a key without a text is its own
// text.
QString localized(const QString &key)
{
    // Read once, at the first call, and kept for the life of the program.
    static const QVariantMap table = PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("Localizable.plist"))).toMap();
    const QString text = table.value(key).toString();
    return text.isEmpty() ? key : text;
}

QString escaped(const QString &value)
{
    // Also escapes the separators, so that a whole address can stand as one query value: "a/b?c=d"
    // becomes "a%2Fb%3Fc%3Dd".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString socialRole(int type)
{
    switch (type) {
    case 1: return QStringLiteral("socialQQ");
    case 2: return QStringLiteral("socialTencentWeibo");
    case 3: return QStringLiteral("socialSinaWeibo");
    // An unknown type has no role; authorizeRequestURL() then gives an empty address and refresh()
    // loads nothing.
    default: return QString();
    }
}

} // namespace

WBQQLoginSignInViewController::WBQQLoginSignInViewController(QObject *parent)
    : DownloadViewController(QStringLiteral("WBQQLoginSignInViewController"), parent)
{
    Q_UNUSED(registered)
}

WBQQLoginSignInViewController::~WBQQLoginSignInViewController()
{
    // Leaving the page at any time ends its passport request.
    cancelLoginRequest();
    if (m_webView) {
        // The delegate goes first, so that stopping the load cannot report to a page that is being
        // destroyed.
        m_webView->setDelegate(nullptr);
        m_webView->stopLoading();
    }
}

QString WBQQLoginSignInViewController::title() const
{
    if (m_documentTitle.size() > 2)
        return m_documentTitle;
    switch (m_loginType) {
    case 1: return localized(QStringLiteral("QQ帐号登录"));
    case 2: return localized(QStringLiteral("腾讯微博登录"));
    case 3: return localized(QStringLiteral("新浪微博登陆"));
    default: return m_documentTitle;
    }
}

QUrl WBQQLoginSignInViewController::authorizeRequestURL() const
{
    const QString role = socialRole(m_loginType);
    if (role.isEmpty())
        return QUrl();
    QString path;
    switch (m_loginType) {
    case 1:
        // With a token, QQ gets the token and a callback instead of a request for a code. The
        // values must go into a single arg() call: escaped text holds sequences such as "%2F", and
        // a chained arg() would take the "%2" in it for a place to fill.
        path = m_oauth_token.isEmpty()
                   ? QStringLiteral("/oauth2.0/authorize?client_id=%1&response_type=code&redirect_uri=%2").arg(escaped(m_appId), escaped(m_redirectURI))
                   : QStringLiteral("/oauth/qzoneoauth_authorize?oauth_consumer_key=%1&oauth_token=%2&oauth_callback=%3")
                         .arg(escaped(m_appId), escaped(m_oauth_token), escaped(m_redirectURI));
        break;
    case 2:
        path = QStringLiteral("/cgi-bin/oauth2/authorize?client_id=%1&response_type=code&redirect_uri=%2").arg(escaped(m_appId), escaped(m_redirectURI));
        break;
    case 3:
        path = QStringLiteral("/oauth2/authorize?client_id=%1&response_type=code&with_offical_account=1&redirect_uri=%2")
                   .arg(escaped(m_appId), escaped(m_redirectURI));
        break;
    }
    return QUrl::fromEncoded(Sites::url(role, path).toUtf8());
}

QString WBQQLoginSignInViewController::refURL() const
{
    switch (m_loginType) {
    case 1:
        return Sites::url(socialRole(1),
                          QStringLiteral("/oauth/show?which=Login&display=pc&client_id=%1&redirect_uri=%2&response_type=code&redirect_uri=%2&client_id=%1")
                              .arg(escaped(m_appId), escaped(m_redirectURI)));
    case 2:
    case 3:
        // The last address the web view was allowed to load and that was worth keeping. The return
        // address is never stored there, so this is still the page that led to it.
        return m_webLastRequestURLString;
    default:
        return QString();
    }
}

bool WBQQLoginSignInViewController::isReturnAddressWithCode(const QString &address) const
{
    const qsizetype at = address.indexOf(kCodeMarker);
    // With the marker at 20, its five characters end at 25: a size of 26 leaves one character and
    // is refused, 27 leaves two and passes.
    if (at < 0 || address.size() - (at + kCodeMarker.size()) <= 1)
        return false;
    // Any other address with "code=" in it (another site's page, a link the service shows) loads
    // as usual: only the passport's return address is asked for by the app.
    const QUrl target(address);
    const QUrl expected(m_redirectURI);
    // Without a configured return address nothing matches, and the web view loads every address
    // itself.
    if (m_redirectURI.isEmpty() || !target.isValid() || !expected.isValid())
        return false;
    // A port that is not given counts as 80 on both sides. The path must match exactly, letter
    // case included; the query is not compared, since the code arrives in it.
    return target.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0
           && target.host().compare(expected.host(), Qt::CaseInsensitive) == 0 && target.port(80) == expected.port(80)
           && target.path() == expected.path();
}

void WBQQLoginSignInViewController::viewDidLoad()
{
    m_webView = outlet<WebView>(QStringLiteral("webView"));
    m_mCustomNavBar = outlet<QWidget>(QStringLiteral("mCustomNavBar"));
    m_mTitleLabel = outlet<QLabel>(QStringLiteral("mTitleLabel"));
    m_mBackBtn = outlet<QAbstractButton>(QStringLiteral("mBackBtn"));
    m_refreshBtn = outlet<QAbstractButton>(QStringLiteral("refreshBtn"));
    if (m_mBackBtn) {
        const bool night = Settings::defaultSetting()->night();
        BackButtonLook::dress(m_mBackBtn, night);
        connect(m_mBackBtn, &QAbstractButton::clicked, this, [this] { popCurrentViewController(); });
    }
    if (m_refreshBtn)
        connect(m_refreshBtn, &QAbstractButton::clicked, this, [this] { refresh(); });
    DownloadViewController::viewDidLoad();

    if (m_webView) {
        m_webView->setDelegate(this);
        // Fills the view until the service's page arrives, and stays there if refresh() finds no
        // address to load.
        m_webView->loadHTMLString(QStringLiteral("<html><body><div align=center>%1</div></body></html>").arg(QStringLiteral("加载中...")), QUrl());
    }
    const QColor front = Settings::defaultSetting()->frontColor();
    if (m_mTitleLabel) {
        QPalette palette = m_mTitleLabel->palette();
        palette.setColor(QPalette::WindowText, front);
        m_mTitleLabel->setPalette(palette);
    }
    if (m_refreshBtn) {
        QPalette palette = m_refreshBtn->palette();
        palette.setColor(QPalette::ButtonText, front);
        m_refreshBtn->setPalette(palette);
    }
    // No document title has been read yet, so this shows the name of the sign-in type.
    showTitle(title());
    if (navigationController()) {
        // The container's bar stands in for the page's own; the layout gives its room to the page.
        if (m_mCustomNavBar)
            m_mCustomNavBar->hide();
        UIViewController_ImageBackButton::setUpImageBackButton(this);
        UIViewController_ImageBackButton::setUpImageRightButton(this, QStringLiteral("刷新"));
    }
    // Comes last, as it needs the web view with its delegate and the refresh button in place.
    refresh();
}

void WBQQLoginSignInViewController::viewDidAppear(bool animated)
{
    DownloadViewController::viewDidAppear(animated);
    // Set at each appearance, so that a background colour changed while the page was covered is
    // taken up.
    setFilledBackground(view(), Settings::defaultSetting()->backgroundColor());
}

void WBQQLoginSignInViewController::refresh()
{
    // An answer to the earlier request must not arrive over the newly loaded page. With that
    // request gone, the end of the page's load may hide the busy sign again.
    cancelLoginRequest();
    m_needHide = true;
    const QUrl address = authorizeRequestURL();
    if (address.isEmpty() || !m_webView)
        return;
    QWebEngineHttpRequest request(address);
    const QString userAgent = currentRequestUserAgentString();
    if (!userAgent.isEmpty())
        request.setHeader("User-Agent", userAgent.toUtf8());
    m_webView->stopLoading();
    m_webView->loadRequest(request);
    showRefreshButton(false);
    showMBActive();
}

void WBQQLoginSignInViewController::rightBtnAction(QObject *)
{
    refresh();
}

void WBQQLoginSignInViewController::popCurrentViewController()
{
    // The page's own back button comes through here too, so both ways out cancel the passport
    // request in backAction().
    backAction();
}

void WBQQLoginSignInViewController::backAction(QObject *sender)
{
    cancelLoginRequest();
    DownloadViewController::backAction(sender);
}

bool WBQQLoginSignInViewController::webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation)
{
    const QString &address = navigation.urlText;
    if (isReturnAddressWithCode(address)) {
        // An OAuth code can be used only once, so the web view must not fetch this address as
        // well: the request takes its place and the navigation is refused.
        authorToURL(QUrl(address));
        m_needHide = false;
        return false;
    }
    // Blank and very short addresses are of no use as the Referer and leave the last one standing.
    if (address != QLatin1String("about:blank") && address.size() > 12)
        m_webLastRequestURLString = address;
    return true;
}

void WBQQLoginSignInViewController::authorToURL(const QUrl &url)
{
    cancelLoginRequest();
    auto *request = new HttpRequest(url, this);
    request->setRequestHeader("Referer", refURL().toUtf8());
    request->setRequestHeader("Accept", kAccept.toUtf8());
    request->setRequestHeader("Accept-Encoding", "sdch");
    request->setAllowCompressedResponse(false);
    setRequestCurrentUserAgent(request);
    request->setTimeoutSeconds(kPassportTimeoutSeconds);
    connect(request, &HttpRequest::finished, this, &WBQQLoginSignInViewController::loginRequestFinished);
    connect(request, &HttpRequest::failed, this, &WBQQLoginSignInViewController::loginRequestFailed);
    // Stored before the start, because both handlers drop a request that is not m_loginRequest.
    m_loginRequest = request;
    request->startAsynchronous();
}

void WBQQLoginSignInViewController::loginRequestFinished(HttpRequest *request)
{
    if (request != m_loginRequest)
        return;
    hideMBActive();
    m_needHide = true;
    showRefreshButton(true);
    bool success = false;
    QString message;
    // The delegate may close and destroy this page while it handles the answer, so no member may
    // be touched until the pointer has been checked.
    QPointer<WBQQLoginSignInViewController> self(this);
    if (WBQQLoginInViewControllerDelegate *delegate = m_sidelegate.get())
        success = delegate->WBQQLoginInViewController(this, request, &message);
    if (!self)
        return;
    // If the delegate refreshed or left the page, cancelLoginRequest() has released the request
    // already. Otherwise it is released here, and later rather than at once, because it is still
    // sending its signal.
    if (m_loginRequest == request) {
        m_loginRequest = nullptr;
        request->deleteLater();
    }
    // Without a delegate there is no verdict: the page stays and shows no alert.
    if (success)
        backAction();
    else if (m_sidelegate)
        showError(message);
}

void WBQQLoginSignInViewController::loginRequestFailed(HttpRequest *request)
{
    if (request != m_loginRequest)
        return;
    qWarning().noquote() << "social sign-in: the passport request failed:" << request->error().localizedDescription();
    hideMBActive();
    m_needHide = true;
    showRefreshButton(true);
    m_loginRequest = nullptr;
    request->deleteLater();
    // The empty message makes showError() use its general text.
    showError(QString());
}

void WBQQLoginSignInViewController::webViewDidFinishLoad(WebView *webView)
{
    if (QWidget *window = view()->window())
        window->activateWindow();
    if (webView) {
        // The script answers later, perhaps after the page is gone; the guarded pointer lets that
        // answer drop.
        QPointer<WBQQLoginSignInViewController> self(this);
        webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &answer) {
            if (!self)
                return;
            self->m_documentTitle = WebView::scriptAnswerText(answer);
            self->showTitle(self->m_documentTitle);
        });
    }
    showRefreshButton(true);
    // While a passport request runs, its own handler hides the busy sign.
    if (m_needHide)
        hideMBActive();
}

void WBQQLoginSignInViewController::webViewDidFailLoad(WebView *, const Error &error)
{
    // refresh() breaks off loads on purpose, so a cancelled load is not shown as a failure.
    if (!WebViewError::isCancelled(error)) {
        m_documentTitle.clear();
        showTitle(localized(QStringLiteral("WebView_FailedToLoad")));
    }
    showRefreshButton(true);
    if (m_needHide)
        hideMBActive();
}

void WBQQLoginSignInViewController::cancelLoginRequest()
{
    if (HttpRequest *request = m_loginRequest) {
        // Emptied before the cancel, so that a report sent during it no longer matches and is
        // ignored.
        m_loginRequest = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
}

void WBQQLoginSignInViewController::showRefreshButton(bool shown)
{
    if (m_refreshBtn)
        m_refreshBtn->setVisible(shown);
}

void WBQQLoginSignInViewController::showTitle(const QString &title)
{
    setTitle(title);
    if (m_mTitleLabel)
        m_mTitleLabel->setText(title);
}

void WBQQLoginSignInViewController::showError(const QString &message)
{
    auto *alert = new AlertView(QStringLiteral("错误"), message.isEmpty() ? QStringLiteral("登录失败") : message, nullptr,
                                QStringLiteral("确认"), {});
    alert->show();
}
