/*
 * Losses are only ever appended, and a count marks how many were handed out, both guarded by one
 * mutex.
 */
#include "platform/StorageLossReport.h"

#include <QMutexLocker>

StorageLossReport &StorageLossReport::shared()
{
    // Never deleted: stores may record while the process ends.
    static StorageLossReport *const instance = new StorageLossReport;
    return *instance;
}

void StorageLossReport::record(const Loss &loss)
{
    {
        QMutexLocker lock(&m_mutex);
        m_all.append(loss);
    }
    // Emitted unlocked: a directly connected slot may call takeUnreported, which locks the same
    // non-recursive mutex.
    Q_EMIT recorded();
}

QList<StorageLossReport::Loss> StorageLossReport::takeUnreported()
{
    QMutexLocker lock(&m_mutex);
    // With 5 recorded and 3 handed out, mid(3) gives the last 2.
    const QList<Loss> unreported = m_all.mid(m_reported);
    m_reported = m_all.size();
    return unreported;
}

QList<StorageLossReport::Loss> StorageLossReport::all() const
{
    QMutexLocker lock(&m_mutex);
    return m_all;
}
