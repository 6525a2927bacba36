#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

// What an alert or action sheet put before the user: its texts and buttons by index.
struct DialogRecord {
    enum class Kind { Alert, ActionSheet };
    Kind kind = Kind::Alert;
    QString title;
    QString message;
    QStringList buttonTitles;   // in index order
    int cancelButtonIndex = -1;
    int destructiveButtonIndex = -1;
    int firstOtherButtonIndex = -1;
    int style = 0;
    int tag = 0;
    QPointer<QObject> dialog;
};
