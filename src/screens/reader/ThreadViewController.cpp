#include "screens/reader/ThreadViewController.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/AppPaths.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSPost.h"
#include "platform/DelayedPerform.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/HttpRequest.h"
#include "platform/ParentCover.h"
#include "services/Settings.h"
#include "platform/StatusBar.h"
#include "screens/shell/UIViewController+Tracker.h"
#include "foundation/Common/Utility.h"
#include "screens/reader/BarButtonPicture.h"
#include "screens/reader/ReaderBarWatcher.h"
#include "screens/reader/VLWebView.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString ShowActiveKey = QStringLiteral("showActive");
const QString HideActiveKey = QStringLiteral("hideActive");
const QString StarParseKey = QStringLiteral("starParse");
const QString UpdateLinkbuttonKey = QStringLiteral("updateLinkbutton");
const QString LoadTemplateKey = QStringLiteral("loadTemplatePage");
const QString GenerateHtmlKey = QStringLiteral("generateHTML");

} // namespace

ThreadViewController::ThreadViewController(QObject *parent)
    : VLProgressKeyViewController(QStringLiteral("ThreadViewController"), parent)
{
}

ThreadViewController::~ThreadViewController()
{
    DelayedPerform::cancelAll(this);
    // While the reader is whole, so that the cancel reaches its own hooks.
    releaseRequest();
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->setVlWebDelegate(nullptr);
        m_webView->stopLoading();
    }
    if (m_coverView && !m_coverView->parent())
        delete m_coverView;
}

void ThreadViewController::setMBBSItem(std::shared_ptr<BBSItem> item)
{
    if (item == m_mBBSItem)
        return;
    // A page of the thread read before that is still awaited is not this thread's: its answer
    // would fill this thread's record (and history) with the other thread's page.
    releaseRequest();
    m_afterReply = AfterReply::Nothing;
    m_mBBSItem = std::move(item);
    if (m_mBBSItem)
        m_mBBSItem->setMainPoster(nullptr);
    // The owner and the paging record of the thread read before are not this thread's.
    m_posterName.clear();
    m_poster = nullptr;
    m_nextLinks = nullptr;
}

bool ThreadViewController::isCoverShown() const
{
    return m_coverView && m_coverView->parentWidget() && m_coverView->isVisible();
}

bool ThreadViewController::canCustomReport() const
{
    return Utility::isInReview();
}

// ---- view

void ThreadViewController::loadView()
{
    VLProgressKeyViewController::loadView();
    m_filterCounts = 0;
    bindOutlets();
    makeCover();
}

void ThreadViewController::bindOutlets()
{
    QWidget *root = view();
    m_webView = root->findChild<VLWebView *>(QStringLiteral("webView"));
    if (!m_webView) {
        // Without the interface file the reader still reads: a web view filling the screen.
        m_webView = new VLWebView(root);
        m_webView->setObjectName(QStringLiteral("webView"));
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_webView);
    }
    m_whiteToolbar = root->findChild<QWidget *>(QStringLiteral("whiteToolbar"));
    const auto button = [root](const char *name) { return root->findChild<QAbstractButton *>(QLatin1String(name)); };
    m_exitPageBtn = button("exitPageBtn");
    m_firstBtn = button("firstBtn");
    m_prevBtn = button("prevBtn");
    m_choosePageBtn = button("choosePageBtn");
    m_nextPageBtn = button("nextPageBtn");
    m_lastPageBtn = button("lastPageBtn");
    m_shareBtn = button("shareBtn");
    const auto bind = [this](QAbstractButton *b, void (ThreadViewController::*action)()) {
        if (!b)
            return;
        // The picture the interface file names for the button.
        const QString image = b->property("image").toString();
        if (!image.isEmpty()) {
            b->setIcon(BarButtonPicture::icon(image));
            b->setIconSize(QSize(44, 44));
        }
        connect(b, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
    };
    bind(m_exitPageBtn, &ThreadViewController::close);
    bind(m_firstBtn, &ThreadViewController::firstPage);
    bind(m_prevBtn, &ThreadViewController::prevPage);
    bind(m_choosePageBtn, &ThreadViewController::choosePage);
    bind(m_nextPageBtn, &ThreadViewController::nextPage);
    bind(m_lastPageBtn, &ThreadViewController::endPage);
    bind(m_shareBtn, &ThreadViewController::sharePage);
    // Before a thread is read (the welcome page) there is nothing to page or share: those
    // buttons look disabled until a page gives them something to do.
    updateLinkbutton();

    // The web view's alpha 0 while the template loads: a veil of the page colour over it.
    // It covers the whole page whatever size the page takes while the veil is up (the window is
    // laid out while the first page loads).
    m_webViewVeil = new QWidget(m_webView);
    new ParentCover(m_webViewVeil);
    m_webViewVeil->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_webViewVeil->setAutoFillBackground(true);
    m_webViewVeil->hide();
}

void ThreadViewController::makeCover()
{
    Settings *settings = Settings::defaultSetting();
    m_coverView = new QWidget;
    m_coverView->setObjectName(QStringLiteral("coverView"));
    m_coverView->resize(200, 80);
    m_coverView->setAttribute(Qt::WA_StyledBackground);

    m_logoView = new QLabel(m_coverView);
    const QPixmap logo(AppPaths::resourceFile(logoImage()));
    m_logoView->setPixmap(logo);
    m_logoView->resize(logo.isNull() ? QSize(40, 40) : logo.size());
    m_logoView->move(120 - m_logoView->width() / 2, 50 - m_logoView->height() / 2);

    m_activeView = new ActivityIndicatorView(ActivityIndicatorView::Style(settings->activityIndicatorViewStyle()),
                                             m_coverView);
    m_activeView->move(20 - m_activeView->width() / 2, 50 - m_activeView->height() / 2);
    m_activeView->startAnimating();

    m_indicatorLabel = new QLabel(m_coverView);
    m_indicatorLabel->setObjectName(QStringLiteral("indicatorLabel"));
    m_indicatorLabel->setGeometry(10, 8, 140, 20);
    QFont font = m_indicatorLabel->font();
    font.setPixelSize(15);
    m_indicatorLabel->setFont(font);

    auto *refresh = new QPushButton(m_coverView);
    refresh->setObjectName(QStringLiteral("coverRefreshButton"));
    refresh->setGeometry(165, 6, 24, 24);
    refresh->setFlat(true);
    refresh->setIcon(QIcon(AppPaths::resourceFile(QStringLiteral("thread_vl_refresh.png"))));
    refresh->setIconSize(QSize(24, 24));
    connect(refresh, &QPushButton::clicked, this, &ThreadViewController::refreshCurrentPage);
}

void ThreadViewController::viewDidLoad()
{
    VLProgressKeyViewController::viewDidLoad();
    setTitle(QStringLiteral("青梧书坊"));
    m_isViewThere = true;
    if (m_webView) {
        m_webView->setVlWebDelegate(this);
        m_webView->setDelegate(this);
    }
    m_htmlType = HtmlNothing;
    DelayedPerform::perform(this, LoadTemplateKey, 0, [this] { loadTemplatePage(); });
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, &ThreadViewController::settingsKeyChanged);
    attachBarOverlay();
    connect(this, &ViewController::presentationEnded, this, &ThreadViewController::keepBarAfterPresentation);
    m_barWatcher = new ReaderBarWatcher(
        view(), [this](QPoint at) { pointerMovedInReader(at); }, [this] { barUsed(true); });
    installKeyCommands();
    updateFromNightChanged();
    UIViewController_Tracker::trackCategory(this, trackName());
}

void ThreadViewController::viewWillAppear(bool animated)
{
    m_isViewThere = true;
    m_isPushOtherViewController = false;
    VLProgressKeyViewController::viewWillAppear(animated);
}

void ThreadViewController::viewWillDisappear(bool animated)
{
    m_isViewThere = false;
    removeCustomWebViewMenu();
    hideAd();
    VLProgressKeyViewController::viewWillDisappear(animated);
}

void ThreadViewController::viewDidDisappear(bool animated)
{
    VLProgressKeyViewController::viewDidDisappear(animated);
    if (!presentedViewController() && !presentingViewController())
        clearAllAds();
    m_isViewThere = false;
}

// ---- the loading cover

void ThreadViewController::showActive()
{
    if (!m_coverView || !m_webView)
        return;
    updateCoverText();
    m_activeView->startAnimating();
    QWidget *root = view();
    const QPoint centre = m_webView->geometry().center();
    m_coverView->setParent(root);
    m_coverView->move(centre.x() - m_coverView->width() / 2, centre.y() - 40 - m_coverView->height() / 2);
    m_coverView->show();
    m_coverView->raise();
}

void ThreadViewController::updateCoverText()
{
    if (m_indicatorLabel)
        m_indicatorLabel->setText(QStringLiteral("下载第%1页...").arg(m_loadingPage));
}

void ThreadViewController::hideActive()
{
    // A cover asked for on the next turn of the event loop belongs to the load that has just
    // ended (its answer may come first on a busy machine): it is not shown over the page after.
    DelayedPerform::cancel(this, ShowActiveKey);
    if (m_coverView && m_coverView->parentWidget())
        m_coverView->hide();
}

void ThreadViewController::setProgress(float progress)
{
    VLProgressKeyViewController::setProgress(progress);
    if (m_indicatorLabel)
        m_indicatorLabel->setText(QStringLiteral("下载第%1页%2%3...")
                                      .arg(m_loadingPage)
                                      .arg(int(progress * 100))
                                      .arg(QLatin1Char('%')));
}

// ---- loading

void ThreadViewController::starParse()
{
    m_viewType = ViewAll;
    if (!m_mBBSItem || m_mBBSItem->urlString().isEmpty()) {
        hideActive();
        return;
    }
    // A thread just opened shows the bar, for at least the while a bar shown is given.
    barUsed(true);
    const QString resume = m_mBBSItem->getHistoryUrl();
    if (!resume.isEmpty()) {
        m_loadingPage = m_mBBSItem->mLastPageIndex();
        // The cover already up names the page now being resumed.
        updateCoverText();
        generateLoadingHtml(m_loadingPage);
        if (!parsePage(resume))
            hideActive();
        return;
    }
    m_loadingPage = 1;
    updateCoverText();
    generateLoadingHtml(1);
    if (!parsePage(m_mBBSItem->urlString()))
        hideActive();
}

bool ThreadViewController::parsePage(const QString &url)
{
    if (url.isEmpty()) {
        hideActive();
        m_loadStatus = LoadFailed;
        return false;
    }
    m_currentURL = url;
    m_loadStatus = LoadRequested;
    // A reply's last page is followed by its own load only, never by this one.
    m_afterReply = AfterReply::Nothing;
    // While the template loads, its finish starts the page: a page rendered into a document
    // still loading would be lost, and fetched twice.
    if (!loadTemplatePage() && !m_templateLoading)
        startURLRequest(requestURLFormat(url));
    return true;
}

bool ThreadViewController::loadTemplatePage()
{
    if (m_htmlType != HtmlNothing && m_htmlType != HtmlHelp)
        return false;
    if (!m_webView)
        return false;
    QPalette palette = m_webViewVeil->palette();
    palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
    m_webViewVeil->setPalette(palette);
    m_webViewVeil->setGraphicsEffect(nullptr);
    m_webViewVeil->show();
    m_webViewVeil->raise();
    m_htmlType = m_mBBSItem ? HtmlTemplate : HtmlHelp;
    const QString html = templateHtml();
    const QUrl base(templateBaseUrlText());
    m_expectedTemplateUrl = base.toString(QUrl::FullyEncoded);
    m_templateLoading = true;
    m_webView->loadHTMLString(html, base);
    return true;
}

void ThreadViewController::loadScheduledPageNow()
{
    // The web view adds its drawing surface to the window as it starts a page; added after the
    // window is shown, the surface makes the window anew (it flickers, and its first native
    // window is gone).
    if (!DelayedPerform::isPending(this, LoadTemplateKey))
        return;
    DelayedPerform::cancel(this, LoadTemplateKey);
    loadTemplatePage();
}

QString ThreadViewController::templateBaseUrlText() const
{
    if (m_mBBSItem)
        return m_mBBSItem->urlString();
    return QUrl::fromLocalFile(AppPaths::resourcesDir() + QLatin1Char('/')).toString();
}

void ThreadViewController::webViewDidFinishLoad(WebView *webView)
{
    // A load that a newer one replaced reports nothing of use.
    if (webView->isLoading())
        return;
    m_templateLoading = false;
    updateFromTheme();
    updateFromBrightness();
    updateFromFontChanged();
    if (m_mBBSItem) {
        m_loadingPage = 1;
        m_viewType = ViewAll;
        // The template loads again after the help page: a bar hidden meanwhile comes back.
        if (m_barHidden)
            showNav();
        m_showToolbar = true;
        DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
        DelayedPerform::perform(this, StarParseKey, StarParseAfterTemplateMs, [this] { starParse(); });
        DelayedPerform::perform(this, UpdateLinkbuttonKey, 0, [this] { updateLinkbutton(); });
        hideNavAfter(HideNavAfterTemplateMs);
    } else {
        loadHelpPage();
    }
    fadeInWebView();
}

void ThreadViewController::webViewDidFailLoad(WebView *webView, const Error &error)
{
    Q_UNUSED(error);
    if (webView->isLoading() || !m_templateLoading)
        return;
    // The template did not come: the next page asks for it again.
    m_templateLoading = false;
    m_htmlType = HtmlNothing;
    hideActive();
    m_loadStatus = LoadFailed;
}

void ThreadViewController::fadeInWebView()
{
    if (!m_webViewVeil || !m_webViewVeil->isVisible())
        return;
    auto *effect = new QGraphicsOpacityEffect(m_webViewVeil);
    m_webViewVeil->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", m_webViewVeil);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QPointer<QWidget> veil = m_webViewVeil;
    connect(fade, &QPropertyAnimation::finished, this, [veil] {
        if (veil) {
            veil->hide();
            veil->setGraphicsEffect(nullptr);
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ThreadViewController::refreshCurrentPage()
{
    if (!m_mBBSItem || m_currentURL.isEmpty())
        return;
    DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
    parsePage(m_currentURL);
}

std::optional<QList<QNetworkCookie>> ThreadViewController::requestUseCustomCookies()
{
    // Logged out there is no list of the reader's own: the shared store serves the forum's cookies.
    Settings *settings = Settings::defaultSetting();
    if (!settings->isLogined())
        return std::nullopt;
    return settings->requestUseCustomCookies();
}

void ThreadViewController::requestStarted(HttpRequest *request)
{
    Q_UNUSED(request);
    m_loadStatus = LoadStarted;
}

void ThreadViewController::requestFinished(HttpRequest *request)
{
    if (request && request == mURLRequest() && parseAnswer(request)) {
        m_loadStatus = LoadRendered;
        return;
    }
    hideActive();
    m_loadStatus = LoadFailed;
}

bool ThreadViewController::parseAnswer(HttpRequest *request)
{
    m_currentURL = QUrl::fromPercentEncoding(request->url().toString(QUrl::FullyEncoded).toUtf8());
    const QByteArray bytes = NeedResponseData(request);
    const auto parser = std::dynamic_pointer_cast<BBSContentParser>(
        BBSHtmlParser::initWithGBKDataOfClass(parserClass(), bytes));
    if (!parser) {
        m_contentParser = nullptr;
        return false;
    }
    parser->setMItem(m_mBBSItem);
    parser->setMHtmlUrl(m_currentURL);
    parser->setLoadImage(Settings::defaultSetting()->loadImage());
    parser->setVideoSiteStage(videoSiteStage());
    m_contentParser = parser;
    m_successLoad = true;
    initParser(parser);
    initThreadData();
    willEndParser(parser);
    generateHTML();
    const AfterReply afterReply = std::exchange(m_afterReply, AfterReply::Nothing);
    if (afterReply == AfterReply::FollowToLastPage && m_nextLinks && m_nextLinks->currentPage() < m_nextLinks->totalPage()) {
        // The last page known before the reply is no longer the last: the reply opened a new one.
        // It loads once this answer is done with, unless another page or thread is asked for
        // meanwhile (which clears the mark).
        m_afterReply = AfterReply::ShowEnd;
        QTimer::singleShot(0, this, [this] {
            if (m_afterReply == AfterReply::ShowEnd)
                loadLastPageForReply(AfterReply::ShowEnd);
        });
    } else if (afterReply != AfterReply::Nothing) {
        // The reply just sent is the page's last post: the page shows its end, not its top.
        evaluate(QStringLiteral("showPageEnd();"));
    }
    return true;
}

void ThreadViewController::requestFailed(HttpRequest *request)
{
    m_afterReply = AfterReply::Nothing;
    m_contentParser = nullptr;
    m_successLoad = false;
    qWarning().noquote() << QStringLiteral("requestFailed:%1, %2")
                                .arg(request ? request->url().toString() : QString(),
                                     request ? request->error().localizedDescription() : QString());
    hideActive();
    loadErrorPage();
    m_loadStatus = LoadFailed;
}

void ThreadViewController::initThreadData()
{
    const auto parser = m_contentParser;
    if (!parser || !m_mBBSItem)
        return;
    m_nextLinks = parser->getLinkInfo();
    m_postList = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());

    quint64 access = m_mBBSItem->mAccessNumber();
    quint64 reply = m_mBBSItem->mReplyNumber();
    const QString title = parser->getPostsTitleAndPostsReplyInfo(&access, &reply);
    if (!title.isEmpty() && m_mBBSItem->title().isEmpty())
        m_mBBSItem->setTitle(title);
    if (access != 0)
        m_mBBSItem->setMAccessNumber(access);
    if (reply != 0)
        m_mBBSItem->setMReplyNumber(reply);

    m_poster = parser->getOwner();
    if (m_poster) {
        if (!m_poster->rpUserName().isNull())
            m_posterName = m_poster->rpUserName();
        if (m_mBBSItem->author().isEmpty())
            m_mBBSItem->setAuthor(m_poster->rpUserName());
        if (m_mBBSItem->updateDateString().isEmpty())
            m_mBBSItem->setUpdateDateString(m_poster->rpDateString());
        if (m_mBBSItem->authorid().isEmpty())
            m_mBBSItem->setAuthorid(m_poster->rpUserID());
        if (!m_mBBSItem->mainPoster())
            m_mBBSItem->setMainPoster(m_poster);
    }
    if (m_posterName.isEmpty())
        m_posterName = m_mBBSItem->author();
    if (!m_poster && m_postList.isEmpty()) {
        updateLinkbutton();
        return;
    }
    m_mBBSItem->setMLastAccessURL(m_currentURL);
    if (m_nextLinks) {
        m_loadingPage = m_nextLinks->currentPage();
        m_mBBSItem->setMLastPageIndex(m_loadingPage);
        m_mBBSItem->setMTotalPages(m_nextLinks->totalPage());
    }
    Favories::defaultFavories()->updateFavor(m_mBBSItem);
    History::defaultHistory()->addHistory(m_mBBSItem);
    updateLinkbutton();
}

// ---- paging

void ThreadViewController::loadPageDirect(const QString &link, qint64 page)
{
    m_loadingPage = page;
    generateLoadingHtml(page);
    DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
    parsePage(link);
}

bool ThreadViewController::canTurnForward() const
{
    if (!m_nextLinks)
        return false;
    const qint64 total = m_nextLinks->totalPage();
    return m_loadingPage < total && m_nextLinks->currentPage() < total;
}

void ThreadViewController::parsePageShowingActive(const QString &link, qint64 page)
{
    m_loadingPage = page;
    DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
    parsePage(link);
}

void ThreadViewController::nextPage()
{
    if (!canTurnForward())
        return;
    pageTurn(PageTurn::CurlUp);
    if (!m_nextLinks->nextPageLink().isEmpty())
        loadPageDirect(m_nextLinks->nextPageLink(), m_loadingPage + 1);
    else
        goToPage(m_nextLinks->currentPage() + 1);
}

void ThreadViewController::prevPage()
{
    if (!m_nextLinks)
        return;
    if (!(m_loadingPage >= 2 && m_nextLinks->currentPage() > 1))
        return;
    pageTurn(PageTurn::CurlDown);
    if (!m_nextLinks->prevPageLink().isEmpty())
        loadPageDirect(m_nextLinks->prevPageLink(), m_loadingPage - 1);
    else
        goToPage(m_nextLinks->currentPage() - 1);
}

void ThreadViewController::firstPage()
{
    if (!m_nextLinks || m_loadingPage <= 1)
        return;
    pageTurn(PageTurn::CurlDown);
    if (!m_nextLinks->firstPageLink().isEmpty())
        loadPageDirect(m_nextLinks->firstPageLink(), 1);
    else
        goToPage(1);
}

void ThreadViewController::endPage()
{
    if (!canTurnForward())
        return;
    const qint64 total = m_nextLinks->totalPage();
    pageTurn(PageTurn::CurlUp);
    if (!m_nextLinks->lastPageLink().isEmpty()) {
        loadPageDirect(m_nextLinks->lastPageLink(), total);
    } else {
        startUserReflushEvent();
        goToPage(total);
    }
}

bool ThreadViewController::forceToEndPage()
{
    if (!m_nextLinks)
        return false;
    const qint64 total = m_nextLinks->totalPage();
    if (!m_nextLinks->lastPageLink().isEmpty()) {
        parsePageShowingActive(m_nextLinks->lastPageLink(), total);
    } else if (total == 1) {
        if (!m_mBBSItem || m_currentURL.isEmpty())
            return false;
        refreshCurrentPage();
    } else if (m_nextLinks->canGetAnyPage() && total > 0) {
        const QString link = m_nextLinks->getPageLink(quint64(total));
        if (link.isEmpty())
            return false;
        parsePageShowingActive(link, total);
    } else {
        return false;
    }
    return true;
}

void ThreadViewController::loadLastPageForReply(AfterReply then)
{
    // Marked after the load has started: starting it clears what an earlier load was given.
    if (forceToEndPage())
        m_afterReply = then;
}

void ThreadViewController::showLastPageAfterReply()
{
    loadLastPageForReply(AfterReply::FollowToLastPage);
}

void ThreadViewController::showLastPageAfterReplyTo(const QString &thread)
{
    // On a turn of its own: the screen the reply was sent from has finished with it by then.
    QTimer::singleShot(0, this, [this, thread] {
        if (m_mBBSItem && !thread.isEmpty() && m_mBBSItem->urlString() == thread)
            showLastPageAfterReply();
    });
}

bool ThreadViewController::goToPage(qint64 page)
{
    if (!m_nextLinks || page == m_nextLinks->currentPage() || !m_nextLinks->canGetAnyPage() || isDownloading())
        return false;
    if (m_nextLinks->currentPage() == m_nextLinks->totalPage())
        startUserReflushEvent();
    m_nextLinks->setViewType(m_viewType > 0);
    const QString link = page > 0 ? m_nextLinks->getPageLink(quint64(page)) : QString();
    if (link.isEmpty())
        return false;
    m_loadingPage = page;
    DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
    releaseRequest();
    generateLoadingHtml(page);
    return parsePage(link);
}

void ThreadViewController::viewChangedToIndex(qint64 index)
{
    if (m_htmlType != HtmlThreadPage || !m_mBBSItem)
        return;
    const QString authorUrl = m_mBBSItem->authorPostUrl();
    if (!authorUrl.isEmpty()) {
        m_loadingPage = 1;
        m_viewType = index == 1 ? ViewOwnerRemote : ViewAll;
        DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
        parsePage(index == 1 ? authorUrl : m_mBBSItem->urlString());
        return;
    }
    m_viewType = index;
    DelayedPerform::perform(this, ShowActiveKey, 0, [this] { showActive(); });
    DelayedPerform::perform(this, GenerateHtmlKey, LocalOwnerRenderDelayMs, [this] { generateHTML(); });
}

void ThreadViewController::close()
{
    clearAllAds();
    showThreadLists();
}

void ThreadViewController::pageTurn(PageTurn turn)
{
    if (!m_webView)
        return;
    m_webView->stopLoading();
    // The page as it stands slides away: up for a page forward, down for a page back, sideways
    // for a swipe.
    auto *snapshot = new QLabel(view());
    snapshot->setObjectName(QStringLiteral("pageTurnSnapshot"));
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setPixmap(m_webView->grab());
    snapshot->setGeometry(m_webView->geometry());
    snapshot->show();
    snapshot->raise();
    if (m_whiteToolbar)
        m_whiteToolbar->raise();
    const QPoint from = snapshot->pos();
    QPoint to = from;
    switch (turn) {
    case PageTurn::CurlUp:
        to.ry() -= snapshot->height();
        break;
    case PageTurn::CurlDown:
        to.ry() += snapshot->height();
        break;
    case PageTurn::PushFromRight:
        to.rx() -= snapshot->width();
        break;
    case PageTurn::PushFromLeft:
        to.rx() += snapshot->width();
        break;
    }
    const bool curl = turn == PageTurn::CurlUp || turn == PageTurn::CurlDown;
    auto *slide = new QPropertyAnimation(snapshot, "pos", snapshot);
    slide->setDuration(curl ? CurlMs : PushMs);
    slide->setEasingCurve(curl ? QEasingCurve::InOutQuad : QEasingCurve::OutQuad);
    slide->setStartValue(from);
    slide->setEndValue(to);
    connect(slide, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    slide->start();
}

// ---- help and error pages

QString ThreadViewController::resourceText(const QString &name) const
{
    QFile file(AppPaths::resourceFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void ThreadViewController::loadHelpPage()
{
    m_htmlType = HtmlHelp;
    evaluate(sectionScript(QStringLiteral("titlewrap"), QString()));
    evaluate(sectionScript(QStringLiteral("postwrap"), resourceText(QStringLiteral("Help.html"))));
    evaluate(sectionScript(QStringLiteral("footerwrap"), QString()));
}

void ThreadViewController::loadErrorPage()
{
    m_htmlType = HtmlError;
    DelayedPerform::perform(this, HideActiveKey, 0, [this] { hideActive(); });
    evaluate(sectionScript(QStringLiteral("postwrap"), resourceText(QStringLiteral("Error.html"))));
    evaluate(sectionScript(QStringLiteral("footerwrap"), QString()));
}

void ThreadViewController::evaluate(const QString &script)
{
    // Until the template stands there is no page function to call; the template's own header
    // and the page's rendering write what was meant.
    if (m_webView && !m_templateLoading && m_htmlType != HtmlNothing)
        m_webView->evaluateJavaScript(script);
}

bool ThreadViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

void ThreadViewController::updateStatusBarFinished()
{
    // Only a strip the screen already has; none is made for this.
    if (!isViewLoaded())
        return;
    if (auto *strip = view()->findChild<QWidget *>(QStringLiteral("statusBarBackgroundView"), Qt::FindDirectChildrenOnly))
        strip->setVisible(!StatusBar::isHidden());
}
