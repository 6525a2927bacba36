#pragma once

#include "platform/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// Reads keyed archives written by KeyedArchiver. Each object is made from its "$class" through
// the CodingRegistry, so an archived subclass reads back as itself, and then reads its keys in
// initWithCoder.
//
// Typical use:
//     QString error;
//     auto item = KeyedUnarchiver::unarchiveObject<BBSItem>(data, &error);   // null on failure
//     auto items = KeyedUnarchiver::unarchiveObjects<BBSItem>(data, &error);
// and inside a record's initWithCoder:
//     m_title = coder.decodeStringForKey(QStringLiteral("title"));
//     m_mainPoster = coder.decodeObjectForKey<BBSPost>(QStringLiteral("mainPoster"));
//     m_list = coder.decodeObjectsForKey<BBSTopic>(QStringLiteral("list"));
//     if (coder.containsValueForKey(QStringLiteral("topItem")))            // optional key
//         m_topItem = coder.decodeBoolForKey(QStringLiteral("topItem"));
//
// A missing key, or a key holding another kind of value, decodes as null, 0, false or empty;
// numbers convert between integer, real and flag. A malformed archive, an unknown class or a
// record that calls failWithError makes the whole unarchive answer null with the error set;
// nothing crashes on a damaged archive.
class KeyedUnarchiver {
public:
    // The root object, or null and *error (also when the root is no object).
    static std::shared_ptr<Coding> unarchiveObject(const QByteArray &data, QString *error = nullptr);
    // The root object when it is a T (or a subclass of T); otherwise null and *error.
    template<class T>
    static std::shared_ptr<T> unarchiveObject(const QByteArray &data, QString *error = nullptr)
    {
        const auto object = unarchiveObject(data, error);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed && error)
            *error = QStringLiteral("keyed archive: the root object is a %1, not of the class asked for").arg(object->className());
        return typed;
    }
    // The root value of any kind: objects in it are QVariants holding std::shared_ptr<Coding>.
    // An invalid QVariant and *error on failure.
    static QVariant unarchiveValue(const QByteArray &data, QString *error = nullptr);
    // The root list's objects that are T (others are skipped with a warning). *error is set, and
    // the answer empty, when the archive cannot be read or its root is no list.
    template<class T>
    static QList<std::shared_ptr<T>> unarchiveObjects(const QByteArray &data, QString *error = nullptr)
    {
        const QVariant root = unarchiveValue(data, error);
        if (root.isValid() && root.metaType().id() != QMetaType::QVariantList) {
            if (error)
                *error = QStringLiteral("keyed archive: the root value is no list");
            return {};
        }
        return objectsOf<T>(root.toList());
    }

    // Reading a record's keys (from its initWithCoder).
    bool containsValueForKey(const QString &key) const;
    // Any value: texts, numbers, data, dates, lists and dictionaries (objects inside them as
    // QVariants holding std::shared_ptr<Coding>), or an object itself.
    QVariant decodeObjectForKey(const QString &key);
    template<class T>
    std::shared_ptr<T> decodeObjectForKey(const QString &key)
    {
        return Coding::fromVariant<T>(decodeObjectForKey(key));
    }
    // The objects of a list that are T (others are skipped with a warning).
    template<class T>
    QList<std::shared_ptr<T>> decodeObjectsForKey(const QString &key)
    {
        return objectsOf<T>(decodeListForKey(key));
    }
    QString decodeStringForKey(const QString &key);
    QByteArray decodeDataForKey(const QString &key);
    QDateTime decodeDateForKey(const QString &key);
    QVariantList decodeListForKey(const QString &key);
    QVariantMap decodeMapForKey(const QString &key);
    bool decodeBoolForKey(const QString &key) const;
    int decodeIntForKey(const QString &key) const;
    qint32 decodeInt32ForKey(const QString &key) const;
    qint64 decodeInt64ForKey(const QString &key) const;
    qint64 decodeIntegerForKey(const QString &key) const;
    double decodeDoubleForKey(const QString &key) const;
    float decodeFloatForKey(const QString &key) const;

    // Makes the whole unarchive fail with this reason (the first reason is kept).
    void failWithError(const QString &reason);
    QString error() const { return m_error; }

    template<class T>
    static QList<std::shared_ptr<T>> objectsOf(const QVariantList &list)
    {
        QList<std::shared_ptr<T>> objects;
        for (const QVariant &item : list) {
            if (auto object = Coding::fromVariant<T>(item))
                objects.append(std::move(object));
            else
                warnSkipped(item);
        }
        return objects;
    }

private:
    KeyedUnarchiver() = default;

    static void warnSkipped(const QVariant &item);
    QVariant rawValue(const QString &key) const;
    QVariant decodedValue(const QVariant &raw);
    QVariant decodedObject(const QVariantMap &stored);

    QList<QVariantMap> m_frames;
    QString m_error;
};
