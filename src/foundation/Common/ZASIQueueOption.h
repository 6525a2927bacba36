#pragma once

#include "foundation/Common/ZASIQueueProtocal.h"

#include <QMetaType>

#include <memory>

// A queue item. The base answers no URL and no Referer; ZWQueueOption asks its source.
// Items are shared: the request made for an item keeps it until the request is gone.
class ZASIQueueOption : public ZASIQueueProtocal, public std::enable_shared_from_this<ZASIQueueOption> {
public:
    ZASIQueueOption() = default;
    ~ZASIQueueOption() override = default;
};

Q_DECLARE_METATYPE(std::shared_ptr<ZASIQueueOption>)
