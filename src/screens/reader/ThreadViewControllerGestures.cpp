// What the reader does with the web view's gestures: tap zones and the bar, page swipes, the pull
// past the top, and a double tap on a picture.
#include "screens/reader/ThreadViewController.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/Model/BBSLink.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebViewScrollView.h"

#include <QRect>

namespace {
// A delayed call can be cancelled only under the key it was scheduled with.
const QString SingleTapKey = QStringLiteral("singleTap");
const QString RefreshKey = QStringLiteral("refreshCurrentPage");
// The strip along the left edge whose foot pages down and whose head goes to the top.
constexpr int TapStripWidth = 320;
constexpr int PageDownZoneHeight = 100;
constexpr int TopZoneHeight = 60;
} // namespace

void ThreadViewController::singleTapOnWeb(VLWebView *webView, const QPointF &location)
{
    // Recorded before the early returns, so the last touch is known even for a tap that leads to
    // nothing here.
    m_touchOnWeb = location;
    if (!m_isViewThere || !webView)
        return;
    const QString link = webView->stringByEvaluatingJavaScript(
        QStringLiteral("getURL(%1,%2);").arg(qint64(location.x())).arg(qint64(location.y())));
    // A link under the finger: its navigation follows and decides.
    if (link.size() >= 2)
        return;
    QWidget *root = view();
    const QPoint point = webView->mapTo(root, location.toPoint());
    // The zones are relative to the controller's view, hence the mapped point. With a root 1024
    // high the lower zone covers y 924 to 1023 and the upper one 0 to 59, both for x 0 to 319.
    if (QRect(0, root->height() - PageDownZoneHeight, TapStripWidth, PageDownZoneHeight).contains(point))
        webView->scrollByPage();
    else if (QRect(0, 0, TapStripWidth, TopZoneHeight).contains(point))
        webView->scrollToTop();
    else
        DelayedPerform::perform(this, SingleTapKey, SingleTapDelayMs, [this] { singleTap(); });
}

// Runs only after SingleTapDelayMs, which leaves webViewShouldStartLoad time to call
// cancelSingleTap when the tap turns out to be a navigation.
void ThreadViewController::singleTap()
{
    if (m_showToolbar)
        hideNav();
    else
        showNav();
}

void ThreadViewController::cancelSingleTap()
{
    DelayedPerform::cancel(this, SingleTapKey);
}

// Selected text in the page counts as work on the menu, so a swipe made while text is chosen turns
// no page.
bool ThreadViewController::isWorkingOnMenu()
{
    return m_webView && !m_webView->stringByEvaluatingJavaScript(QStringLiteral("window.getSelection().toString()")).isEmpty();
}

void ThreadViewController::leftSwipeOnWeb(VLWebView *webView)
{
    Q_UNUSED(webView)
    if (isDownloading() || isWorkingOnMenu())
        return;
    const qint64 total = m_nextLinks ? m_nextLinks->totalPage() : 0;
    // Both page numbers have to lie below the total. With 5 pages, 4 and 4 pass, while a 5 in
    // either place brings the message, as do missing links.
    if (!(m_nextLinks && m_loadingPage < total && m_nextLinks->currentPage() < total)) {
        showStatusBarMessage(QStringLiteral("亲，这是最后一页了。"));
        return;
    }
    pageTurn(PageTurn::PushFromRight);
    // A known address of the next page is used directly; without one the page is reached by its
    // number.
    if (!m_nextLinks->nextPageLink().isEmpty())
        loadPageDirect(m_nextLinks->nextPageLink(), m_loadingPage + 1);
    else
        goToPage(m_nextLinks->currentPage() + 1);
}

void ThreadViewController::rightSwipeOnWeb(VLWebView *webView)
{
    Q_UNUSED(webView)
    if (isDownloading() || isWorkingOnMenu())
        return;
    if (m_loadingPage <= 1) {
        showStatusBarMessage(QStringLiteral("亲，这是第一页了,从最左开始滑可以快速返回哦。"));
        return;
    }
    // No message here: m_loadingPage has already shown that this is not the first page, so the
    // links just cannot lead back.
    if (!m_nextLinks || m_nextLinks->currentPage() <= 1)
        return;
    pageTurn(PageTurn::PushFromLeft);
    if (!m_nextLinks->prevPageLink().isEmpty())
        loadPageDirect(m_nextLinks->prevPageLink(), m_loadingPage - 1);
    else
        goToPage(m_nextLinks->currentPage() - 1);
}

void ThreadViewController::previousPageKeyOnWeb(VLWebView *webView)
{
    Q_UNUSED(webView)
    // The bar's previous page, refused as a swipe is while a page is awaited or text is chosen.
    if (isDownloading() || isWorkingOnMenu())
        return;
    prevPage();
}

void ThreadViewController::pullFromTop(VLWebView *webView)
{
    Q_UNUSED(webView)
    startUserReflushEvent();
    // Cancelling first leaves one pending refresh, timed from the latest pull.
    DelayedPerform::cancel(this, RefreshKey);
    DelayedPerform::perform(this, RefreshKey, RefreshAfterPullMs, [this] { refreshCurrentPage(); });
}

void ThreadViewController::doubleTapOnWeb(VLWebView *webView, const QPointF &location)
{
    if (!webView)
        return;
    // The scroll offset is added to y only: a tap at y 200 in a page scrolled by 1500 asks getImg
    // for y 1700.
    const qreal offset = webView->scrollView() ? webView->scrollView()->contentOffset().y() : 0;
    const QString picture = webView->stringByEvaluatingJavaScript(
        QStringLiteral("getImg(%1,%2)").arg(location.x()).arg(location.y() + offset));
    if (picture.isEmpty())
        return;
    // Emoticons are pictures of the page too, but they open no browser.
    if (m_contentParser && m_contentParser->isEmotionPhoto(picture))
        return;
    presentPhotoBrowserWithCurrentImage(picture);
}
