#pragma once

#include "platform/Error.h"

#include <QByteArray>

#include <memory>

class ZASIQueueOption;

// The receiver of the shared queue's results, called on the main thread.
class ZWQManagerResultDelegate {
public:
    virtual ~ZWQManagerResultDelegate() = default;
    // Once per item: (item, body, no error) on success, (item, null data, error) on failure.
    virtual void WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result,
                               const Error &error) = 0;
    // When the queue has run empty.
    virtual void AllWOptionFinish() = 0;
};
