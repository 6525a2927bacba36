#pragma once

#include <QString>
#include <QUrl>

// What a queue item can answer; both are optional, and a null answer means "none".
class ZASIQueueProtocal {
public:
    virtual ~ZASIQueueProtocal() = default;
    // The URL to fetch.
    virtual QUrl optionURL() const { return QUrl(); }
    // The Referer to send.
    virtual QString optionRefererURL() const { return QString(); }
};
