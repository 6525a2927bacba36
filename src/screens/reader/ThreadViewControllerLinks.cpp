#include "screens/reader/ThreadViewController.h"

#include "platform/AlertView.h"
#include "screens/shell/AppContext.h"
#include "forum/Model/BBSAuthor.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "platform/CookieStore.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "screens/reader/InsideWebViewController.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "screens/contracts/ReplyComposerScreen.h"
#include "screens/contracts/ReplyTextThreadProtocal.h"
#include "screens/contracts/ReplyWebScreen.h"
#include "screens/contracts/ReportScreen.h"
#include "screens/contracts/ReportThreadProtocol.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "platform/UiClassRegistry.h"
#include "screens/contracts/UserAccountScreen.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/WebViewNavigation.h"
#include "platform/TypeAhead.h"
#include "forum/Model/morlanBBSAuthor.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QPointer>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>

namespace {

const QString PictureKey = QStringLiteral("delayPresentPhotoBrowserWithCurrentImage");
const QString ReplyKey = QStringLiteral("private_doCustomReply");
const QString ReportKey = QStringLiteral("private_doCustomReport");
const QString MessageKey = QStringLiteral("doCustomInsideSendMessage");

// Percent-escapes every byte of `bytes` outside the characters an address keeps as they are.
QString percentEscaped(const QByteArray &bytes)
{
    // The percent sign is among the kept characters, so an address that is already partly escaped
    // is not escaped twice: "%20" stays "%20".
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(bytes), "!#$&'()*+,/:;=?@[]~%"));
}

// A host is the thread page's host or lies under it on a dot boundary.
bool isSameSiteHost(const QString &target, const QString &page)
{
    // The test works in one direction. For the page "bbs.example.org" the target
    // "img.bbs.example.org" passes, while "example.org" and "mybbs.example.org" do not. Two empty
    // hosts do not count as the same site.
    if (target.isEmpty() || page.isEmpty())
        return false;
    return target == page || target.endsWith(QLatin1Char('.') + page);
}

} // namespace

bool ThreadViewController::webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation)
{
    Q_UNUSED(webView);
    // The reader's own page loads (template, help and error pages) are the only ones the web view
    // itself performs; everything else the page asks for becomes an action below.
    if (!m_expectedTemplateUrl.isEmpty() && navigation.mainFrame && navigation.urlText == m_expectedTemplateUrl) {
        // The permission is used up by one load. A later request for the same address, such as a
        // reload by the page, goes through the tests below.
        m_expectedTemplateUrl.clear();
        return true;
    }
    const QString url = navigation.urlText;
    if (url.isEmpty())
        return false;
    // A link under the finger decides: the bar stays as it is.
    cancelSingleTap();

    // The order of these tests matters: the reader's own command addresses come first, then the
    // general cases. On a help or error page the general case takes any link left over, so a new
    // command has to be placed above it. Every path through this block returns false.
    if (navigation.type == WebViewNavigation::Type::LinkClicked) {
        if (url.contains(QLatin1String("http://clickads/"))) {
            clickWebNativeAd();
            return false;
        }
        if (url.contains(QLatin1String("clickads_gdt"))) {
            clickGDTWebNativeAd();
            return false;
        }
        if (url.contains(QLatin1String("http://refresh/"))) {
            startUserReflushEvent();
            refreshCurrentPage();
            return false;
        }
        if (url.contains(QLatin1String("http://toguser"))) {
            swithAuthor();
            return false;
        }
        if (url.startsWith(QLatin1String("http://author:"))) {
            showAuthor(url);
            return false;
        }
        if (url == QLatin1String("http://next/")) {
            nextPage();
            return false;
        }
        if (url == QLatin1String("http://last/")) {
            endPage();
            return false;
        }
        if (url == QLatin1String("http://back/")) {
            close();
            return false;
        }
        // The link's own tap ends before the screens open; what is typed from the click on is
        // for the form it opens.
        if (url.startsWith(QLatin1String("http://report:"))) {
            DelayedPerform::perform(this, ReportKey, LinkActionDelayMs,
                                    TypeAhead::forFormOnItsWay(view(), [this, url] { private_doCustomReport(url); }));
            return false;
        }
        if (url.startsWith(QLatin1String("http://reply:"))) {
            DelayedPerform::perform(this, ReplyKey, LinkActionDelayMs,
                                    TypeAhead::forFormOnItsWay(view(), [this, url] { private_doCustomReply(url); }));
            return false;
        }
        if (url.startsWith(QLatin1String("http://msg:"))) {
            DelayedPerform::perform(this, MessageKey, LinkActionDelayMs,
                                    [this, url] { doCustomInsideSendMessage(url); });
            return false;
        }
        // Links of the help and error pages go straight to the system's browser, without the
        // question asked about a link in a thread.
        if (m_htmlType == HtmlHelp || m_htmlType == HtmlError) {
            QDesktopServices::openUrl(QUrl(url));
            return false;
        }
        if (m_contentParser && m_contentParser->isInnerItem(url)) {
            presentInnerThread(url);
            return false;
        }
        // A clicked link to a picture does nothing here. The picture browser is started by the
        // "showimg:" navigations further down, which are not link clicks.
        if (url.contains(QLatin1String("showimg")))
            return false;
        if (shouldOpenUrl(url))
            askToOpenLink(url);
        return false;
    }

    // Only navigations other than link clicks get this far, for instance a script that sets the
    // page's location.
    if (url == QLatin1String("http://weborg/")) {
        gotoLocalWebBrowser();
        return false;
    }
    if (url == QLatin1String("http://rbox/")) {
        gotoDownloadRBox();
        return false;
    }
    if (url.startsWith(QLatin1String("showimg:"))) {
        // A picture tap opens the picture browser a moment later, unless a link question wins.
        DelayedPerform::cancel(this, PictureKey);
        m_shouldPushImageURL = url.mid(int(qstrlen("showimg:")));
        DelayedPerform::perform(this, PictureKey, PictureDelayMs, [this] { delayPresentPhotoBrowserWithCurrentImage(); });
        return false;
    }
    // Other navigations of the page (form posts, reloads, its own address) would replace the
    // reader's template: the web view stays where it is.
    return false;
}

void ThreadViewController::askToOpenLink(const QString &url)
{
    // A link under the finger wins over the picture tap around it.
    const bool picturePending = !m_shouldPushImageURL.isEmpty();
    // Only the timer is stopped. The address stays in m_shouldPushImageURL, because the second
    // button of the question still offers the picture.
    if (picturePending)
        DelayedPerform::cancel(this, PictureKey);
    const QUrl base(m_mBBSItem ? m_mBBSItem->urlString() : QString());
    m_openURL = base.resolved(QUrl(url)).toString(QUrl::FullyEncoded);
    // The order fixes the indexes that alertViewClickedButtonAtIndex tests: opening is 1, and the
    // picture, offered only when one is pending, is 2.
    QStringList buttons{QStringLiteral("打开")};
    if (picturePending)
        buttons << QStringLiteral("浏览图片");
    auto *alert = new AlertView(QString(), QStringLiteral("使用内部浏览器打开该链接？"), this, QStringLiteral("取消"), buttons);
    alert->setTag(LinkQuestionTag);
    alert->show();
}

// Two questions end here and are told apart by their tag. Both leave the address in m_openURL
// before they are shown, since the alert hands back no more than its tag and the button.
void ThreadViewController::alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex)
{
    if (alert && alert->tag() == CopiedLinkQuestionTag) {
        if (buttonIndex == 1)
            webWillRequestURL(m_openURL);
        return;
    }
    if (!alert || alert->tag() != LinkQuestionTag)
        return;
    if (buttonIndex == 1) {
        DelayedPerform::cancel(this, PictureKey);
        // Forgetting the picture keeps it from opening over the browser and from being offered
        // again with the next link.
        m_shouldPushImageURL.clear();
        webWillRequestURL(m_openURL);
    } else if (buttonIndex == 2 && !m_shouldPushImageURL.isEmpty()) {
        delayPresentPhotoBrowserWithCurrentImage();
    }
}

void ThreadViewController::delayPresentPhotoBrowserWithCurrentImage()
{
    if (m_shouldPushImageURL.isEmpty())
        return;
    // The field is emptied before the browser opens, so the same picture opens once even if both
    // the timer and the alert's button lead here.
    const QString url = std::exchange(m_shouldPushImageURL, QString());
    presentPhotoBrowserWithCurrentImage(url);
}

void ThreadViewController::swithAuthor()
{
    if (!m_successLoad)
        return;
    // A toggle: either of the two owner views leads to index 0, any other view to index 1.
    const qint64 index = (m_viewType != ViewOwnerLocal && m_viewType != ViewOwnerRemote) ? 1 : 0;
    willChangeViewType(index);
    viewChangedToIndex(index);
}

// Needs a logged-in user. An empty id is never one's own, even if the user's id is still unknown
// and empty as well.
bool ThreadViewController::isOwnUserId(const QString &id) const
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    const std::shared_ptr<BBSUser> user = center && center->isLogined() ? center->currentUser() : nullptr;
    return user && !id.isEmpty() && user->knownUserid() == id;
}

void ThreadViewController::showAuthor(const QString &link)
{
    static const QRegularExpression authorId(QStringLiteral("author:(\\d+)"));
    const QRegularExpressionMatch match = authorId.match(link);
    if (!match.hasMatch())
        return;
    const QString id = match.captured(1);
    std::shared_ptr<BBSPost> post;
    // The opening post is tried first, then the replies in order; the first one by this user
    // supplies name, account and face. Without a match the page still opens, with the id alone.
    if (m_poster && m_poster->rpUserID() == id) {
        post = m_poster;
    } else {
        for (const auto &review : std::as_const(m_postList)) {
            if (review && review->rpUserID() == id) {
                post = review;
                break;
            }
        }
    }
    std::shared_ptr<BBSAuthor> author = authorClass() == QLatin1String("morlanBBSAuthor")
                                            ? std::make_shared<morlanBBSAuthor>()
                                            : std::make_shared<BBSAuthor>();
    author->setAuthor_id(id);
    if (post) {
        author->setAuthor_name(post->rpUserName());
        author->setAuthor_account(post->rpUserAccount());
        author->setAuthor_face(post->rpUserVCardImageUrl());
    }
    // One's own name opens one's own page, as the settings do: no blacklist button for oneself.
    author->setAuthor_login(isOwnUserId(id));
    ViewController *page = UiClassRegistry::createViewController(QStringLiteral("UserAccountViewController"));
    auto *screen = dynamic_cast<UserAccountScreen *>(page);
    // A null page and a page of another class both fail the cast, and deleting null does nothing,
    // so this one branch covers both. The page has no owner yet and would leak without the delete.
    if (!screen) {
        delete page;
        return;
    }
    screen->setAuthor(author);
    m_isPushOtherViewController = true;
    if (NavigationController *navigation = navigationController()) {
        navigation->pushViewController(page, true);
    } else {
        page->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        presentViewController(page, true);
    }
}

// The new item carries nothing but the address. Without a current AppContext the click has no
// effect.
void ThreadViewController::presentInnerThread(const QString &url)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(url);
    if (AppContext *app = AppContext::current())
        app->willPresendThreadWithItem(item);
}

QString ThreadViewController::companionAppStoreId() const
{
    return DeviceProfile::isiPad() ? QStringLiteral("917284530") : QStringLiteral("917284529");
}

void ThreadViewController::gotoDownloadRBox()
{
    // There is no store product screen here: the store's web page of the companion app.
    const QString id = companionAppStoreId();
    if (id.isEmpty())
        return;
    const QUrl url(Sites::url(QStringLiteral("storeSite"), QStringLiteral("/app/id") + id));
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void ThreadViewController::gotoLocalWebBrowser()
{
    const QString original = getOriginalUrl();
    // Strict parsing refuses an address that the tolerant mode would quietly repair; such an
    // address brings the message below.
    if (!original.isEmpty() && QUrl(original, QUrl::StrictMode).isValid()) {
        webWillRequestURL(original);
        return;
    }
    NLBaseAlert::SystemAlert(QStringLiteral("链接无效！"));
}

void ThreadViewController::webWillRequestURL(const QString &url)
{
    // Store links are pages like any other for the in-app browser.
    webWillRequestURL(url, false);
}

void ThreadViewController::webWillRequestURL(const QString &url, bool forceUseCooke)
{
    // The shorter overloads all end in the one with four arguments, here with no referrer and with
    // the PC user agent permitted.
    webWillRequestURL(url, QString(), forceUseCooke, true);
}

void ThreadViewController::webWillRequestURL(const QString &url, const QString &ref, bool forceUseCooke,
                                             bool userAgentPC)
{
    Q_UNUSED(forceUseCooke);
    // The parsed target serves only to choose cookies; the browser is given the address as it
    // came. The address is tried unchanged and then in two escaped forms, stopping at the first
    // valid one. If none is valid, the browser opens without cookies from here.
    QUrl target(url, QUrl::StrictMode);
    if (!target.isValid())
        target = QUrl(percentEscaped(url.toUtf8()), QUrl::StrictMode);
    if (!target.isValid()) {
        QStringEncoder gb18030("GB18030");
        target = QUrl(percentEscaped(gb18030.encode(url)), QUrl::StrictMode);
    }
    auto *browser = new InsideWebViewController;
    browser->setUrl(url);
    browser->setUrlRef(ref);
    if (target.isValid())
        browser->setMDefaultCookies(browserCookiesFor(target));
    browser->setDissDelegate(this);
    // The caller's flag and the reader's own answer both have to be true for the PC user agent.
    const bool pc = userAgentPC && insideWebViewUserPCUserAgent();
    browser->setMPCUserAgent(pc);
    browser->setAutoUserAgent(pc);
    presentInnerWebViewController(browser, true);
}

// Cookies go along only when the target lies on the thread page's site; any other host gets an
// empty list. A reader with custom cookies uses those alone, filtered for the target, and the
// shared store is not mixed in. An empty custom list counts as none.
QList<QNetworkCookie> ThreadViewController::browserCookiesFor(const QUrl &target)
{
    const QString targetHost = target.host().toLower();
    const QString pageHost = QUrl(getOriginalUrl()).host().toLower();
    if (!isSameSiteHost(targetHost, pageHost))
        return {};
    if (const std::optional<QList<QNetworkCookie>> own = requestUseCustomCookies(); own && !own->isEmpty())
        return CookieStore::matching(*own, target);
    return CookieStore::shared().cookiesForUrl(target);
}

void ThreadViewController::presentInnerWebViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return;
    controller->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    presentViewController(controller, animated);
}

std::shared_ptr<BBSPost> ThreadViewController::getPostFromPara(const QString &link) const
{
    static const QRegularExpression postId(QStringLiteral(":(\\S+)"));
    QString rest = link;
    rest.remove(QLatin1String("http://"));
    const QRegularExpressionMatch match = postId.match(rest);
    if (!match.hasMatch())
        return nullptr;
    QString id = match.captured(1);
    // The web view reports an address without a path with a closing slash.
    if (id.endsWith(QLatin1Char('/')))
        id.chop(1);
    if (m_poster && m_poster->postID().compare(id, Qt::CaseInsensitive) == 0)
        return m_poster;
    for (const auto &post : m_postList) {
        if (post && post->postID().compare(id, Qt::CaseInsensitive) == 0)
            return post;
    }
    return nullptr;
}

void ThreadViewController::private_doCustomReply(const QString &link)
{
    const std::shared_ptr<BBSPost> post = getPostFromPara(link);
    if (!post)
        return;
    // The text is fetched now and captured by value, so the delayed call no longer depends on the
    // post or on the list it came from.
    const QString text = doCustomReply(post);
    // The form comes a moment later: what is typed meanwhile is for it.
    DelayedPerform::perform(this, QStringLiteral("private_gotoReplyViewController"), 0,
                            TypeAhead::forFormOnItsWay(view(), [this, text] { private_gotoReplyViewController(text); }));
}

void ThreadViewController::private_doCustomReport(const QString &link)
{
    if (const std::shared_ptr<BBSPost> post = getPostFromPara(link))
        doCustomReport(post);
}

void ThreadViewController::doCustomReport(const std::shared_ptr<BBSPost> &post)
{
    if (!post)
        return;
    // The lambda holds the shared pointer, so the post stays alive until the call even if the list
    // is replaced meanwhile.
    DelayedPerform::perform(this, QStringLiteral("gotoReportViewController"), 0,
                            TypeAhead::forFormOnItsWay(view(), [this, post] { gotoReportViewController(post); }));
}

bool ThreadViewController::isLogin() const
{
    return Settings::defaultSetting()->isLogined();
}

// True means that a login page was really opened, not that the user has logged in. It takes a
// reader that offers the settings, a confirmed question (answer 1) and a page that could be
// created.
bool ThreadViewController::askForLogin(const QString &message)
{
    if (!isHaveGotoSetting())
        return false;
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QString(), message, QStringLiteral("取消"),
                                                      QStringLiteral("确认"));
    if (answer != 1)
        return false;
    // Cleared first, so a page left from an earlier attempt is not taken for a new one when
    // creating the page fails.
    m_loginPage = nullptr;
    gotoLoginViewController();
    return m_loginPage != nullptr;
}

// The destruction of the login page is the signal to go on. It comes whether the user logged in or
// gave up, so the login state is asked for again before the action runs.
void ThreadViewController::goOnOnceLoggedIn(ViewController *loginPage, const std::function<void()> &action)
{
    // One action waits at a time: a new request drops the one tied to an earlier login page.
    disconnect(m_afterLogin);
    const QString thread = m_mBBSItem ? m_mBBSItem->urlString() : QString();
    // With this controller as the context, both the connection and the timer end with it, so the
    // lambdas never run on a destroyed reader.
    m_afterLogin = connect(loginPage, &QObject::destroyed, this, [this, thread, action] {
        // On a turn of its own: whatever took the login screen away has finished by then.
        QTimer::singleShot(0, this, [this, thread, action] {
            // The remembered address is compared so that the action does not run on another thread
            // opened during the login. A thread without an address is never resumed.
            if (isLogin() && !thread.isEmpty() && m_mBBSItem && m_mBBSItem->urlString() == thread)
                action();
        });
    });
}

// May run twice for one reply: without a login it schedules itself through goOnOnceLoggedIn, and
// on the second run it finds the user logged in and opens the form with the same text.
void ThreadViewController::private_gotoReplyViewController(const QString &text)
{
    if (!m_contentParser)
        return;
    if (isLogin()) {
        if (haveWebReply())
            gotoWebReplyViewController(text);
        else
            gotoReplyViewController(text);
        return;
    }
    // What was typed for the reply waits through the login for it, never into the login.
    if (askForLogin(QStringLiteral("尚未登录无法回帖。现在就登录？")) && m_loginPage)
        goOnOnceLoggedIn(m_loginPage, TypeAhead::forTheSameForm(view(), [this, text] { private_gotoReplyViewController(text); }));
}

void ThreadViewController::gotoWebReplyViewController(const QString &text)
{
    ViewController *page = UiClassRegistry::createViewController(QStringLiteral("ReplyWebViewController"));
    auto *screen = dynamic_cast<ReplyWebScreen *>(page);
    if (!screen) {
        delete page;
        return;
    }
    // The request is built with an empty string; the reply's text enters the page through the
    // script from getReplyJavascript.
    screen->setReplyRequest(getReplyRequest(QString()));
    screen->setCustomCss(getReplyCustomCss());
    screen->setCustomJavascript(getReplyJavascript(text));
    screen->setUrlVerifyReg(getUrlVerifyReg());
    // The reply just sent ends the thread: its last page shows once the form has gone.
    QPointer<ThreadViewController> self(this);
    // The address is taken now, because m_mBBSItem may belong to another thread by the time the
    // reply has been sent.
    const QString thread = m_mBBSItem ? m_mBBSItem->urlString() : QString();
    // The form keeps this handler and could call it after the reader is gone; the QPointer is null
    // then and the call does nothing.
    screen->setSentHandler([self, thread] {
        if (self)
            self->showLastPageAfterReplyTo(thread);
    });
    page->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presentViewController(page, true);
}

ViewController *ThreadViewController::replyViewController() const
{
    return UiClassRegistry::createViewController(replyViewControllerClass());
}

ViewController *ThreadViewController::reportViewController() const
{
    return UiClassRegistry::createViewController(reportViewControllerClass());
}

ViewController *ThreadViewController::loginViewController() const
{
    return UiClassRegistry::createViewController(loginViewControllerClass());
}

ViewController *ThreadViewController::setViewController() const
{
    // An empty name means that this reader has no settings page, and gotoSettingViewController
    // then does nothing.
    const QString name = settingViewControllerClass();
    return name.isEmpty() ? nullptr : UiClassRegistry::createViewController(name);
}

void ThreadViewController::gotoReplyViewController(const QString &text)
{
    ViewController *page = replyViewController();
    auto *screen = dynamic_cast<ReplyComposerScreen *>(page);
    if (!screen) {
        delete page;
        return;
    }
    // The reader that adopts the protocol answers the posting steps; the composer knows it by that alone.
    screen->setReplyDelegate(dynamic_cast<ReplyTextThreadProtocal *>(this));
    screen->setBbsItem(m_mBBSItem);
    screen->setInitContent(text);
    // A reply it sends shows on this thread's last page (ReplyPostFinish).
    m_replyComposerThread = m_mBBSItem ? m_mBBSItem->urlString() : QString();
    // Only a BaseModalViewController can report that it wants to close, which ends in
    // DidDissModalViewController; a page of another kind is shown without that link.
    if (auto *modal = qobject_cast<BaseModalViewController *>(page))
        modal->setDissDelegate(this);
    willGoToReplyController();
    presentReplyViewController(page, true);
}

void ThreadViewController::DidDissModalViewController(ViewController *controller)
{
    // Only the page on show may close itself this way. A late message from another one does not
    // take away what has been presented since.
    if (controller && presentedViewController() == controller)
        vlDismissModalViewControllerAnimated(true);
}

void ThreadViewController::presentReplyViewController(ViewController *controller, bool animated)
{
    controller->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    presentViewController(controller, animated);
}

void ThreadViewController::presentReportViewController(ViewController *controller, bool animated)
{
    controller->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    presentViewController(controller, animated);
}

void ThreadViewController::gotoReportViewController(const std::shared_ptr<BBSPost> &post)
{
    if (!m_contentParser)
        return;
    if (!isLogin()) {
        // The same detour through the login as for a reply. The captured shared pointer keeps the
        // post alive for as long as the login page is open.
        if (askForLogin(QStringLiteral("尚未登录无法举报。现在就登录？")) && m_loginPage)
            goOnOnceLoggedIn(m_loginPage, TypeAhead::forTheSameForm(view(), [this, post] { gotoReportViewController(post); }));
        return;
    }
    ViewController *page = reportViewController();
    auto *screen = dynamic_cast<ReportScreen *>(page);
    if (!screen) {
        delete page;
        return;
    }
    screen->setReportDelegate(dynamic_cast<ReportThreadProtocol *>(this));
    screen->setReportPoster(post);
    if (auto *modal = qobject_cast<BaseModalViewController *>(page))
        modal->setDissDelegate(this);
    // The last chance to refuse, asked when the page is already set up. It has not been presented
    // and has no owner, so it is deleted here.
    if (!willGoToReportController(post)) {
        delete page;
        return;
    }
    presentReplyViewController(page, true);
}

void ThreadViewController::gotoLoginViewController()
{
    ViewController *page = loginViewController();
    if (!page)
        return;
    // Set before the page is shown in either way: askForLogin reads it to learn whether a page was
    // opened, and goOnOnceLoggedIn waits for its destruction. It is the login page itself, not the
    // navigation controller that may be wrapped around it.
    m_loginPage = page;
    if (NavigationController *navigation = navigationController()) {
        m_isPushOtherViewController = true;
        navigation->pushViewController(page, true);
        return;
    }
    presentSetViewController(page, true);
}

void ThreadViewController::gotoSettingViewController()
{
    if (ViewController *page = setViewController())
        presentSetViewController(page, true);
}

NavigationController *ThreadViewController::customNavigationController() const
{
    return new VLNavigationController;
}

void ThreadViewController::presentSetViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return;
    // The page becomes the root of a navigation controller of its own and can push further screens
    // inside the sheet. The modal style goes on the wrapper, since that is what gets presented.
    NavigationController *wrapper = customNavigationController();
    wrapper->setViewControllers({controller});
    wrapper->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presentViewController(wrapper, animated);
}
