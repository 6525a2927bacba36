/*
 * Sends one page's video questions to the site asker as a background batch, or fetches a single
 * answer on the calling thread. Both routes draw on the same clock, so batches and single fetches
 * spend one page budget together.
 */
#include "services/VideoSiteStage.h"

#include "forum/parsers/BBSVideoAnswers.h"
#include "platform/HttpRequest.h"

#include <QUrl>

#include <utility>

VideoSiteStage::VideoSiteStage(int timeoutMs, int budgetMs)
    : m_timeoutMs(qMax(1, timeoutMs))
    , m_budgetMs(qMax(0, budgetMs))
{
}

void VideoSiteStage::startClock()
{
    if (!m_clock.isValid())
        m_clock.start();
}

void VideoSiteStage::ask(const QList<QStringList> &lanes)
{
    wait();   // one batch out at a time
    if (lanes.isEmpty())
        return;
    startClock();
    m_asking = BBSVideoSiteAsker::start(lanes, m_timeoutMs, m_budgetMs, m_clock);
}

void VideoSiteStage::wait()
{
    // Emptying the member before the wait makes a second call do nothing.
    if (const auto asking = std::exchange(m_asking, nullptr))
        asking->wait();
}

bool VideoSiteStage::answersOut() const
{
    return m_asking && !m_asking->answered();
}

QString VideoSiteStage::askNow(const QString &url)
{
    if (url.isEmpty())
        return QString();
    // The reader waits for this answer: the fetch is short and the page has a total budget.
    startClock();
    const qint64 left = BBSVideoSiteAsker::timeLeftFor(url, m_budgetMs, m_clock);
    if (left <= 0)
        return QString();
    HttpRequest request{QUrl(url, QUrl::TolerantMode)};
    // The shorter limit wins: with 3000 ms per fetch and 1200 ms left, the fetch gets 1.2 seconds.
    request.setTimeoutSeconds(qMin<qint64>(m_timeoutMs, left) / 1000.0);
    QString answer;
    if (request.startSynchronous())
        answer = QString::fromUtf8(request.responseData());
    BBSVideoAnswers::shared().remember(url, answer);
    return answer;
}
