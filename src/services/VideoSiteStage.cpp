#include "services/VideoSiteStage.h"

#include "platform/AppLog.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "platform/HttpRequest.h"

#include <QDebug>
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
    BBSVideoAnswers &answers = BBSVideoAnswers::shared();
    const qint64 left = m_budgetMs - m_clock.elapsed();
    if (left <= 0) {
        // Not answered within the page's time: the page read again does not wait for it either.
        // (A budget of nothing means "ask no site", which says nothing about the site.)
        if (m_budgetMs > 0) {
            qCDebug(lcMolan).noquote() << QStringLiteral("Video fetch budget spent, skipped: %1").arg(url);
            answers.remember(url, QString());
        }
        return QString();
    }
    HttpRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setTimeoutSeconds(qMin<qint64>(m_timeoutMs, left) / 1000.0);
    QString answer;
    if (request.startSynchronous())
        answer = QString::fromUtf8(request.responseData());
    answers.remember(url, answer);
    return answer;
}
