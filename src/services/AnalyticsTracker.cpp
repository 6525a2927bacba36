/*
 * Collects usage hits as text and writes them to the log in batches. sendView and trackEvent
 * format a hit, queue keeps it unless there is no tracking id or the user has opted out, and a
 * repeating timer, made at the first start with an id, empties the queue through dispatch.
 */
#include "services/AnalyticsTracker.h"

#include <QTimer>

Q_LOGGING_CATEGORY(lcAnalytics, "molan.analytics", QtWarningMsg)

AnalyticsTracker *AnalyticsTracker::shared()
{
    static AnalyticsTracker *instance = new AnalyticsTracker;
    return instance;
}

void AnalyticsTracker::startTracker(const QString &name, const QString &trackingId)
{
    if (trackingId.isEmpty())
        return;
    m_name = name.isEmpty() ? trackingId : name;
    m_trackingId = trackingId;
    // A second start changes name and id but keeps the running timer; hits still waiting are then
    // logged under the new id.
    if (!m_dispatchTimer) {
        m_dispatchTimer = new QTimer(this);
        m_dispatchTimer->setInterval(kDispatchIntervalSeconds * 1000);
        connect(m_dispatchTimer, &QTimer::timeout, this, &AnalyticsTracker::dispatch);
        m_dispatchTimer->start();
    }
    sendView(m_name);
}

void AnalyticsTracker::setOptOut(bool optOut)
{
    m_optOut = optOut;
    // What waited from before the opt-out is not sent either.
    if (optOut)
        m_pending.clear();
}

int AnalyticsTracker::dispatchInterval() const
{
    return kDispatchIntervalSeconds;
}

void AnalyticsTracker::sendView(const QString &screen)
{
    queue(QStringLiteral("appview screen=\"%1\"").arg(screen));
}

void AnalyticsTracker::trackEvent(const QString &category, const QString &action, const QString &label,
                                  const QVariant &value)
{
    // Null is tested, not empty: a category of "" with the rest null still makes a hit.
    if (category.isNull() && action.isNull() && label.isNull() && !value.isValid())
        return;
    QString hit = QStringLiteral("event category=\"%1\" action=\"%2\" label=\"%3\"").arg(category, action, label);
    if (value.isValid())
        hit += QStringLiteral(" value=%1").arg(value.toLongLong());
    queue(hit);
}

void AnalyticsTracker::queue(const QString &hit)
{
    if (!hasTracker() || m_optOut)
        return;
    m_pending.append(hit);
}

void AnalyticsTracker::dispatch()
{
    // Emptying the queue before the loop means a hit added during logging waits for the next
    // dispatch.
    const QList<QString> hits = std::exchange(m_pending, {});
    for (const QString &hit : hits)
        qCInfo(lcAnalytics).noquote() << m_trackingId << hit;
}
