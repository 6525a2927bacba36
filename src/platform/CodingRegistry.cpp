/*
 * Maps class names to factories in one table guarded by one mutex, both created on first use.
 * Registration normally runs during static initialisation, and lookups then make objects by name.
 */
#include "platform/CodingRegistry.h"

#include "platform/Coding.h"

#include <QHash>

#include <mutex>

namespace {

// Function-local statics: classes register from static initialisers of other files, in any order.
std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, CodingRegistry::Factory> &factories()
{
    static QHash<QString, CodingRegistry::Factory> table;
    return table;
}

} // namespace

bool CodingRegistry::registerFactory(const QString &name, Factory factory)
{
    std::lock_guard lock(registryMutex());
    factories().insert(name, std::move(factory));
    return true;
}

std::shared_ptr<Coding> CodingRegistry::create(const QString &name)
{
    // The factory is copied out and run after the lock is released, so it may itself call the
    // registry; the mutex is not recursive. An unknown name leaves it empty, which gives null.
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        factory = factories().value(name);
    }
    return factory ? factory() : nullptr;
}

bool CodingRegistry::isRegistered(const QString &name)
{
    std::lock_guard lock(registryMutex());
    return factories().contains(name);
}

QStringList CodingRegistry::registeredNames()
{
    std::lock_guard lock(registryMutex());
    QStringList names = factories().keys();
    names.sort();
    return names;
}
