/*
 * Keeps two process-wide callbacks behind one mutex. Setters replace them; isInReview() and
 * resetConf() copy one under the lock and call the copy after releasing it.
 */
#include "foundation/Common/ReviewState.h"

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

ReviewState::Resetter &installedResetter()
{
    static ReviewState::Resetter resetter;
    return resetter;
}

} // namespace

namespace ReviewState {

bool isInReview()
{
    // The copy stays alive if another thread replaces the provider meanwhile, and may itself call
    // setProvider() without deadlocking on the non-recursive mutex.
    Provider provider;
    {
        QMutexLocker locker(&providerLock());
        provider = installedProvider();
    }
    // Called outside the lock: the switch may do work of its own (ask its server).
    return provider ? provider() : true;
}

void resetConf()
{
    Resetter resetter;
    {
        QMutexLocker locker(&providerLock());
        resetter = installedResetter();
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (resetter)
        resetter();
}

void setResetter(Resetter resetter)
{
    QMutexLocker locker(&providerLock());
    installedResetter() = std::move(resetter);
}

void setProvider(Provider provider)
{
    QMutexLocker locker(&providerLock());
    installedProvider() = std::move(provider);
}

} // namespace ReviewState
