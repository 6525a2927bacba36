#pragma once

#include <QString>
#include <QUrl>

// The source behind a queue item: it makes the URL and the Referer for a type number.
// Both are optional; a null answer means "none".
class ZASIOptionURLProtocal {
public:
    virtual ~ZASIOptionURLProtocal() = default;
    virtual QUrl optionURLFrom(int type) { Q_UNUSED(type); return QUrl(); }
    virtual QString optionRefererURLFrom(int type) { Q_UNUSED(type); return QString(); }
};
