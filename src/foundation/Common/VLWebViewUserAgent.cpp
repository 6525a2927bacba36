/*
 * Learns the User-Agent by starting a page load and reading the profile's value when a request is
 * intercepted. userAgentString starts the load and waits; the interceptor stores the text and
 * loadFinished raises m_mFlag, and either of them ends the wait.
 */
#include "foundation/Common/VLWebViewUserAgent.h"

#include "platform/RunLoopWait.h"
#include "platform/Sites.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Catches the page's first request: the User-Agent it goes out with is the profile's, at that
// moment. The request is blocked, so the probe address is never fetched.
class ProbeInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    ProbeInterceptor(VLWebViewUserAgent *probe, QWebEngineProfile *profile)
        : QWebEngineUrlRequestInterceptor(probe)
        , m_probe(probe)
        , m_profile(profile)
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        info.block(true);
        // A text that is already held is not replaced, so later requests of the same page change
        // nothing.
        if (m_probe && m_profile && m_probe->userAgent().isNull())
            m_probe->setUserAgent(m_profile->httpUserAgent());
    }

private:
    QPointer<VLWebViewUserAgent> m_probe;
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace

VLWebViewUserAgent::VLWebViewUserAgent(QObject *parent)
    : QObject(parent)
{
}

VLWebViewUserAgent::~VLWebViewUserAgent()
{
    // Deleted here, before QObject destroys the other children, so the page goes before the
    // interceptor it uses.
    delete m_webView;
}

QString VLWebViewUserAgent::userAgentString()
{
    // Lowered before the load, or the end of an earlier load would end this wait. m_userAgent is
    // kept, so on a repeat call after a success the wait condition already holds.
    m_mFlag = false;
    delete m_webView;
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    auto *page = new QWebEnginePage(profile, this);
    m_webView = page;
    page->setUrlRequestInterceptor(new ProbeInterceptor(this, profile));
    connect(page, &QWebEnginePage::loadFinished, this, [this] { m_mFlag = true; });
    page->load(QUrl(Sites::url(QStringLiteral("userAgentProbe"), QStringLiteral("/"))));
    RunLoopWait::waitUntil([this] { return !m_userAgent.isNull() || m_mFlag; }, WaitLimitMs);
    return m_userAgent;
}
