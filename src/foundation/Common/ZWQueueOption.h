#pragma once

#include "foundation/Common/ZASIOptionURLProtocal.h"
#include "foundation/Common/ZASIQueueOption.h"

#include <memory>

// A queue item that asks its source for the URL and the Referer with its own type number.
class ZWQueueOption : public ZASIQueueOption {
public:
    ZWQueueOption() = default;

    // A new item for the source and the type.
    static std::shared_ptr<ZWQueueOption> Option(const std::shared_ptr<ZASIOptionURLProtocal> &srcHost, int type);

    QUrl optionURL() const override;
    QString optionRefererURL() const override;

    // Adds the item to the shared queue and lets the queue run.
    void addToQueue();
    // Adds the item to the shared queue, leaving it running or suspended as it is.
    void addToQueueNORun();

    int mType() const { return m_mType; }
    void setMType(int type) { m_mType = type; }
    std::shared_ptr<ZASIOptionURLProtocal> mSrcHost() const { return m_mSrcHost; }
    void setMSrcHost(const std::shared_ptr<ZASIOptionURLProtocal> &srcHost) { m_mSrcHost = srcHost; }

private:
    std::shared_ptr<ZASIOptionURLProtocal> m_mSrcHost;
    int m_mType = 0;
};
