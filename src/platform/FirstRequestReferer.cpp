/*
 * Holds one Referer at a time for a page and puts it on the matching main-frame request. expect
 * stores the URL and the header, and interceptRequest spends them; a second expect before that
 * replaces the first.
 */
#include "platform/FirstRequestReferer.h"

#include <QWebEnginePage>

FirstRequestReferer *FirstRequestReferer::of(QWebEnginePage *page)
{
    if (!page)
        return nullptr;
    // The interceptor is a child of the page, and finding it there keeps it to one per page.
    auto *referer = page->findChild<FirstRequestReferer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!referer) {
        referer = new FirstRequestReferer(page);
        page->setUrlRequestInterceptor(referer);
    }
    return referer;
}

void FirstRequestReferer::expect(const QUrl &url, const QByteArray &referer)
{
    m_url = url;
    m_referer = referer;
    const QUrl from(QString::fromUtf8(referer));
    if (!referer.isEmpty() && !sameOrigin(from, url))
        m_referer = from.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                        .toString(QUrl::FullyEncoded).toUtf8() + '/';
}

void FirstRequestReferer::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Fragments are ignored in the comparison, as they are not sent with a request. A request that
    // does not match leaves the Referer waiting.
    if (m_referer.isEmpty() || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        || info.requestUrl().adjusted(QUrl::RemoveFragment) != m_url.adjusted(QUrl::RemoveFragment))
        return;
    info.setHttpHeader("Referer", m_referer);
    m_referer.clear();
}

bool FirstRequestReferer::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(80) == b.port(80);
}
