#pragma once

#include "platform/StorageLossReport.h"

#include <QObject>
#include <QString>

// Tells the user, in a one-button alert, what the app could not read back from its stored files:
// what was found while launching once launch is over, and anything found later as it is found.
class StorageLossAlert : public QObject {
    Q_OBJECT
public:
    explicit StorageLossAlert(QObject *parent = nullptr);

    // The alert's text: one line per loss, naming what was lost and where its damaged copy is.
    static QString messageFor(const QList<StorageLossReport::Loss> &losses);
    static QString title();

private:
    void showUnreported();
};
