#pragma once

#include "foundation/Common/FSOperationQueueHolder.h"

// A serial operation queue of its own for one owner; releases its queue when it goes.
class BTReceiveFrameQueueManage : public FSOperationQueueHolder {
public:
    BTReceiveFrameQueueManage() = default;
    ~BTReceiveFrameQueueManage() override { releaseDeviceQueue(); }

    std::shared_ptr<FSOperationQueue> defaultReceiveQueue() const { return queue(); }
};
