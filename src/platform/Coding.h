#pragma once

#include "platform/CodingRegistry.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

class KeyedArchiver;
class KeyedUnarchiver;

// A record that can be kept in a keyed archive (see KeyedArchiver). A record class derives from
// Coding, writes its fields under keys in encodeWithCoder and reads them back in initWithCoder,
// and names itself with MOLAN_CODING_CLASS:
//
//     class BBSBase : public Coding {
//         MOLAN_CODING_CLASS(BBSBase)
//     public:
//         void encodeWithCoder(KeyedArchiver &coder) const override
//         {
//             coder.encodeObject(m_urlString, QStringLiteral("urlString"));
//         }
//         void initWithCoder(KeyedUnarchiver &coder) override
//         {
//             m_urlString = coder.decodeStringForKey(QStringLiteral("urlString"));
//         }
//     };
//
// A subclass writes its base's keys first (call the base's encodeWithCoder, then its own) and
// reads them the same way. Decoding makes the object with its default constructor and then calls
// initWithCoder: a key that the archive lacks decodes as null, 0 or false, so a field that must
// keep its constructor default when absent is read only `if (coder.containsValueForKey(key))`.
// Records are shared through std::shared_ptr; decoding answers std::shared_ptr<Coding>, which
// callers std::dynamic_pointer_cast to the class they expect.
class Coding {
public:
    virtual ~Coding() = default;

    // The name the class is registered under; archived as "$class" and used to make the object
    // again, so an archived subclass reads back as itself.
    virtual QString className() const = 0;
    virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
    virtual void initWithCoder(KeyedUnarchiver &coder) = 0;

    // Objects inside lists and dictionaries (QVariantList, QVariantMap) are QVariants holding a
    // std::shared_ptr<Coding>.
    static QVariant toVariant(const std::shared_ptr<Coding> &object);
    static bool holdsObject(const QVariant &value);
    static std::shared_ptr<Coding> objectFromVariant(const QVariant &value);
    template<class T>
    static std::shared_ptr<T> fromVariant(const QVariant &value)
    {
        return std::dynamic_pointer_cast<T>(objectFromVariant(value));
    }
};

Q_DECLARE_METATYPE(std::shared_ptr<Coding>)

// Put first in the body of every archivable class: it answers className() with the class's own
// name and registers the class so that archives of it decode as it. The class must be
// default-constructible. Registration happens when the program starts, in every program that
// includes the class's header. Leaves the access public.
#define MOLAN_CODING_CLASS(ClassName)                                                         \
public:                                                                                       \
    QString className() const override { return QStringLiteral(#ClassName); }                 \
    static inline const bool molanCodingClassRegistered =                                     \
        CodingRegistry::registerClass<ClassName>(QStringLiteral(#ClassName));
