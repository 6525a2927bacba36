#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;

Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)

// The analytics tracker: hits (app views and events) wait in a queue and are dispatched every
// `dispatchInterval` seconds, or at once when asked; a dispatched hit is one line of the
// "molan.analytics" log category. While the user has opted out nothing is recorded. No tracker
// is made without a tracking id. Main thread only.
class AnalyticsTracker : public QObject {
    Q_OBJECT
public:
    static constexpr int kDispatchIntervalSeconds = 120;

    static AnalyticsTracker *shared();

    // Makes the tracker (by the id alone when the name is empty) and sends an app-view hit.
    void startTracker(const QString &name, const QString &trackingId);
    bool hasTracker() const { return !m_trackingId.isEmpty(); }
    QString trackingId() const { return m_trackingId; }
    void setOptOut(bool optOut);
    bool optOut() const { return m_optOut; }
    int dispatchInterval() const;

    void sendView(const QString &screen);
    // Nothing without a tracker or when all four are empty.
    void trackEvent(const QString &category, const QString &action, const QString &label,
                    const QVariant &value = QVariant());
    // Writes every waiting hit to the log.
    void dispatch();
    int pendingHits() const { return static_cast<int>(m_pending.size()); }

private:
    AnalyticsTracker() = default;
    void queue(const QString &hit);

    QString m_name;
    QString m_trackingId;
    bool m_optOut = false;
    QList<QString> m_pending;
    QTimer *m_dispatchTimer = nullptr;
};
