/*
 * Makes items that pass their type number to a source and answers null when there is no source.
 * The source is asked at the moment of the call, so a type set after queuing does not alter the
 * request already made.
 */
#include "foundation/Common/ZWQueueOption.h"

#include "foundation/Common/ZWQueueManager.h"

std::shared_ptr<ZWQueueOption> ZWQueueOption::Option(const std::shared_ptr<ZASIOptionURLProtocal> &srcHost, int type)
{
    auto option = std::make_shared<ZWQueueOption>();
    option->setMSrcHost(srcHost);
    option->setMType(type);
    return option;
}

QUrl ZWQueueOption::optionURL() const
{
    return m_mSrcHost ? m_mSrcHost->optionURLFrom(m_mType) : QUrl();
}

QString ZWQueueOption::optionRefererURL() const
{
    return m_mSrcHost ? m_mSrcHost->optionRefererURLFrom(m_mType) : QString();
}

void ZWQueueOption::addToQueue()
{
    // shared_from_this needs an item already owned by a shared_ptr, as Option makes it; otherwise
    // it throws.
    ZWQueueManager::defaultCenter()->addOption(shared_from_this());
}

void ZWQueueOption::addToQueueNORun()
{
    ZWQueueManager::defaultCenter()->addOptionNORun(shared_from_this());
}
