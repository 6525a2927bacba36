/*
 * Keeps one process-wide table from class name to factory, reached through registry() and touched
 * only with its mutex held.
 */
#include "forum/parsers/BBSParserRegistry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, BBSParserRegistry::Factory> factories;
};

// Made on first use, so registrations from static initialisers of any file find it ready.
Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool BBSParserRegistry::registerFactory(const QString &name, Factory factory)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // A name registered again replaces its earlier factory.
    r.factories.insert(name, std::move(factory));
    return true;
}

std::shared_ptr<BBSHtmlParser> BBSParserRegistry::create(const QString &name)
{
    Registry &r = registry();
    // Copied out so that the factory runs after the lock is released: QMutex is not recursive, so
    // a constructor calling back into the registry would deadlock.
    Factory factory;
    {
        QMutexLocker lock(&r.mutex);
        factory = r.factories.value(name);
    }
    return factory ? factory() : nullptr;
}

bool BBSParserRegistry::isRegistered(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.contains(name);
}

QStringList BBSParserRegistry::registeredNames()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // A copy, in QHash's arbitrary order.
    return r.factories.keys();
}
