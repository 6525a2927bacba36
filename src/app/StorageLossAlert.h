#pragma once

#include "platform/AlertViewDelegate.h"
#include "platform/StorageLossReport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class AlertView;

// Tells the user, in a one-button alert, what the app could not read back from its stored files
// and what it could not write to them: what was found while launching once launch is over, and
// anything found later as it is found. Losses that come close together (a full disk refusing one
// file after another) are told in one alert, and one found while an alert is on the screen joins
// it: the alert gives way to one that tells both, so one alert at a time says all that is not yet
// acknowledged. What it tells is also a line of the "molan" log category, each loss once.
class StorageLossAlert : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    // How long a loss found later waits for others to come with it.
    static constexpr int gatherMs = 500;

    explicit StorageLossAlert(QObject *parent = nullptr);

    // The alert's text: one line per loss, naming what was lost and where its damaged copy is, or
    // what cannot be saved and why.
    static QString messageFor(const QList<StorageLossReport::Loss> &losses);
    // Its title: whether something could not be read, could not be saved, or both.
    static QString titleFor(const QList<StorageLossReport::Loss> &losses);

    void alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex) override;
    void alertViewCancel(AlertView *alert) override;

private:
    void showUnreported();

    QTimer m_gather;
    QPointer<AlertView> m_shown;
    QList<StorageLossReport::Loss> m_shownLosses;   // what the alert on the screen tells
};
