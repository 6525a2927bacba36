/*
 * Keeps one queue for the process, made on first use, and forwards its outcomes to a single
 * delegate. Results and failures both go to WOptionResult and the end of a batch to
 * AllWOptionFinish; without a delegate they are dropped.
 */
#include "foundation/Common/ZWQueueManager.h"

namespace {
ZWQueueManager *g_sharedQueue = nullptr;
}

ZWQueueManager::ZWQueueManager(QObject *parent)
    : ZASIQueueManager(parent)
{
    readly();
}

ZWQueueManager *ZWQueueManager::defaultCenter()
{
    if (!g_sharedQueue)
        g_sharedQueue = new ZWQueueManager;
    return g_sharedQueue;
}

void ZWQueueManager::ExistClear()
{
    if (!g_sharedQueue)
        return;
    ZWQueueManager *queue = g_sharedQueue;
    // Emptied before the delete, so a defaultCenter call made during the destruction gets a new
    // queue and not the dying one.
    g_sharedQueue = nullptr;
    queue->setMDelegate(nullptr);
    delete queue;
}

void ZWQueueManager::requestNetStarted(const std::shared_ptr<ZASIQueueOption> &option)
{
    Q_UNUSED(option);
}

void ZWQueueManager::requestNetFailed(const std::shared_ptr<ZASIQueueOption> &option, const Error &error)
{
    if (m_mDelegate)
        m_mDelegate->WOptionResult(option, QByteArray(), error);
}

void ZWQueueManager::requestNetFinished(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &data)
{
    if (m_mDelegate)
        m_mDelegate->WOptionResult(option, data, Error());
}

void ZWQueueManager::requestQueueStarted()
{
    if (m_mDelegate)
        m_mDelegate->AllWOptionFinish();
}
