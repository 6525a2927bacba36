#pragma once

#include "platform/AlertView.h"

class QTimer;

// An alert without buttons that closes itself after a while.
class AutoAlertView : public AlertView {
    Q_OBJECT
public:
    AutoAlertView(const QString &title, const QString &message, QObject *parent = nullptr);

    QTimer *mTimer() const { return m_timer; }
    // Closes the alert `seconds` after now.
    void setAutoClose(double seconds);
    void doTimer();

private:
    QTimer *m_timer = nullptr;
};
