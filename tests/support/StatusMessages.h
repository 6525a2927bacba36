/*
 * Appends the text of each matching notification to a list, in order of arrival.
 */
#pragma once

#include "platform/NotificationCenter.h"

#include <QObject>
#include <QStringList>

// Collects the status-line messages ("APP_STATUES_BAR_MESSAGENOTIFICATION") posted while it lives.
struct StatusMessages {
    QObject observer;
    QStringList messages;
    StatusMessages()
    {
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [this](const Notification &n) { messages << n.object.toString(); });
    }
    // The registered block holds `this`; it is removed here, before the members it writes to are
    // destroyed.
    ~StatusMessages() { NotificationCenter::defaultCenter().removeObserver(&observer); }
};
