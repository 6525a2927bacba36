#include "ReviewState.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &providerLock()
{
    static QMutex lock;
    return lock;
}

ReviewState::Provider &installedProvider()
{
    static ReviewState::Provider provider;
    return provider;
}

} // namespace

namespace ReviewState {

bool isInReview()
{
    Provider provider;
    {
        QMutexLocker locker(&providerLock());
        provider = installedProvider();
    }
    // Called outside the lock: the switch may do work of its own (ask its server).
    return provider ? provider() : true;
}

void setProvider(Provider provider)
{
    QMutexLocker locker(&providerLock());
    installedProvider() = std::move(provider);
}

} // namespace ReviewState
