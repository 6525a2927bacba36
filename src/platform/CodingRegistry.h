#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Coding;

// The archivable classes by name, so that a keyed archive can make the object that was written,
// subclass included. Classes normally register through MOLAN_CODING_CLASS; registering by hand
// serves classes that need a factory of their own. Safe from any thread.
class CodingRegistry {
public:
    using Factory = std::function<std::shared_ptr<Coding>()>;

    template<class T>
    static bool registerClass(const QString &name)
    {
        return registerFactory(name, [] { return std::static_pointer_cast<Coding>(std::make_shared<T>()); });
    }
    // A later registration under the same name replaces the earlier one. Answers true.
    static bool registerFactory(const QString &name, Factory factory);

    // A new object of the registered class, or null for an unknown name.
    static std::shared_ptr<Coding> create(const QString &name);
    static bool isRegistered(const QString &name);
    static QStringList registeredNames();
};
