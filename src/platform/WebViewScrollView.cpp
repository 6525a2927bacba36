/*
 * Keeps the last scroll offset and content size the page reported, so reading them needs no round
 * trip to the page. Moves go out as script, and their effect returns through the page's signals.
 */
#include "platform/WebViewScrollView.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

WebViewScrollView::WebViewScrollView(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    // Without a page nothing is connected, and the indicator flag stays true.
    if (!page)
        return;
    m_showsIndicator = page->settings()->testAttribute(QWebEngineSettings::ShowScrollBars);
    connect(page, &QWebEnginePage::scrollPositionChanged, this, &WebViewScrollView::takeContentOffset);
    connect(page, &QWebEnginePage::contentsSizeChanged, this, &WebViewScrollView::takeContentSize);
}

void WebViewScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    if (!m_page)
        return;
    // m_offset is left alone here; takeContentOffset updates it when the page reports.
    m_page->runJavaScript(QStringLiteral("window.scrollTo({left: %1, top: %2, behavior: '%3'});")
                              .arg(offset.x())
                              .arg(offset.y())
                              .arg(animated ? QStringLiteral("smooth") : QStringLiteral("auto")));
}

void WebViewScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsIndicator = shows;
    if (m_page)
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shows);
}

void WebViewScrollView::takeContentOffset(const QPointF &offset)
{
    // Stored before the signal, so slots read the new offset.
    m_offset = offset;
    Q_EMIT didScroll();
}

void WebViewScrollView::takeContentSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT contentSizeChanged();
}
