#pragma once

#include "platform/Coding.h"
#include "platform/PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// Writes keyed archives: our own format, an XML property list in which every object is one
// dictionary holding its class name under "$class" and only the keys it wrote, in the order it
// wrote them. The document's root dictionary is
//     { "$archiver" = "KeyedArchiver"; "$version" = 1; "$root" = <the archived value>; }
// Plain dictionaries are dictionaries without "$class"; a key of an object or a dictionary that
// starts with '$' is written with one more '$' in front, so keys never collide with "$class".
// Objects referenced twice are written twice (the archive is a tree); a reference cycle is an
// error, as are values no property list can hold.
//
// Typical use:
//     const QByteArray data = KeyedArchiver::archivedData(item);          // one record
//     const QByteArray list = KeyedArchiver::archivedData(items);         // QList<std::shared_ptr<T>>
// and inside a record's encodeWithCoder:
//     coder.encodeObject(m_title, QStringLiteral("title"));               // text, data, date, list, map
//     coder.encodeObject(m_mainPoster, QStringLiteral("mainPoster"));     // a record
//     coder.encodeObjects(m_list, QStringLiteral("list"));                // records
//     coder.encodeInt64(m_pageCount, QStringLiteral("mTotalPages"));      // numbers and flags
// A null text, null data, invalid date, null QVariant or null object writes nothing under its key,
// so it decodes as null again and containsValueForKey answers false. An empty text or empty data
// is written and decodes as empty.
class KeyedArchiver {
public:
    // The archive of a record, of any property-list value (lists and dictionaries may hold objects
    // through Coding::toVariant), or of a list of records. On failure answers an empty array and
    // sets *error.
    static QByteArray archivedData(const std::shared_ptr<const Coding> &root, QString *error = nullptr);
    static QByteArray archivedData(const QVariant &root, QString *error = nullptr);
    template<class T>
    static QByteArray archivedData(const QList<std::shared_ptr<T>> &roots, QString *error = nullptr)
    {
        return archivedData(QVariant(objectList(roots)), error);
    }

    // Writing a record's keys (from its encodeWithCoder). Writing a key again replaces its value.
    void encodeObject(const std::shared_ptr<const Coding> &object, const QString &key);
    void encodeObject(const QVariant &value, const QString &key);
    template<class T>
    void encodeObjects(const QList<std::shared_ptr<T>> &objects, const QString &key)
    {
        encodeObject(QVariant(objectList(objects)), key);
    }
    void encodeBool(bool value, const QString &key);
    void encodeInt(int value, const QString &key);
    void encodeInt32(qint32 value, const QString &key);
    void encodeInt64(qint64 value, const QString &key);
    void encodeInteger(qint64 value, const QString &key);
    void encodeDouble(double value, const QString &key);
    void encodeFloat(float value, const QString &key);

    // Makes the whole archive fail with this reason (the first reason is kept).
    void failWithError(const QString &reason);
    QString error() const { return m_error; }

    template<class T>
    static QVariantList objectList(const QList<std::shared_ptr<T>> &objects)
    {
        QVariantList list;
        list.reserve(objects.size());
        for (const auto &object : objects)
            list.append(Coding::toVariant(std::const_pointer_cast<std::remove_const_t<T>>(object)));
        return list;
    }

private:
    KeyedArchiver() = default;

    static QByteArray document(const QVariant &encodedRoot, KeyedArchiver &archiver, QString *error);
    QVariant encodedValue(const QVariant &value, const QString &where, int depth);
    QVariant encodedObject(const Coding &object, const QString &where);
    void store(const QString &key, const QVariant &encoded);

    QList<PropertyList::OrderedEntries> m_frames;
    QList<const Coding *> m_objectsBeingWritten;
    QString m_error;
};
