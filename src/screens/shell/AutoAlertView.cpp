/*
 * Runs the alert on a timer: setAutoClose arms it, and doTimer drops it and dismisses the alert as
 * button 0.
 */
#include "screens/shell/AutoAlertView.h"

#include <QTimer>

AutoAlertView::AutoAlertView(const QString &title, const QString &message, QObject *parent)
    : AlertView(title, message, nullptr, QString(), {}, parent)
{
}

void AutoAlertView::setAutoClose(double seconds)
{
    // A second call replaces the running timer, so the wait starts afresh.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(qMax(0, qRound(seconds * 1000)));
    connect(m_timer, &QTimer::timeout, this, &AutoAlertView::doTimer);
    m_timer->start();
}

void AutoAlertView::doTimer()
{
    // The timer repeats, but the first firing closes the alert and ends it.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    dismissWithClickedButtonIndex(0, false);
}
