#pragma once

#include "platform/StorageLossReport.h"

#include <QObject>
#include <QString>

// Tells the user, in a one-button alert, what the app could not read back from its stored files
// and what it could not write to them: what was found while launching once launch is over, and
// anything found later as it is found. What it tells is also a line of the "molan" log category.
class StorageLossAlert : public QObject {
    Q_OBJECT
public:
    explicit StorageLossAlert(QObject *parent = nullptr);

    // The alert's text: one line per loss, naming what was lost and where its damaged copy is, or
    // what cannot be saved and why.
    static QString messageFor(const QList<StorageLossReport::Loss> &losses);
    // Its title: whether something could not be read, could not be saved, or both.
    static QString titleFor(const QList<StorageLossReport::Loss> &losses);

private:
    void showUnreported();
};
