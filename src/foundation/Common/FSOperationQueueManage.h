#pragma once

#include "foundation/Common/FSOperationQueueHolder.h"

// The shared front door to one serial operation queue; made on first use, never freed.
class FSOperationQueueManage : public FSOperationQueueHolder {
public:
    static FSOperationQueueManage *defaultCenter();

    std::shared_ptr<FSOperationQueue> defaultQueue() const { return queue(); }
};
