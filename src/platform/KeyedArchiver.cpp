/*
 * Turns an object or a plain value into a property list document, with the tree of objects nested
 * in place. Encoding is recursive: an object's encodeWithCoder calls back into the encode methods,
 * which put entries into the frame on top of a stack, and the finished frame becomes a value in
 * the frame below. Errors don't unwind by exception; the first one is kept in the archiver, later
 * steps yield invalid variants, and the final step returns either the whole document or an empty
 * array.
 */
#include "platform/KeyedArchiver.h"

#include "platform/KeyedArchiveFormat.h"

#include <QStringList>

QByteArray KeyedArchiver::archivedData(const std::shared_ptr<const Coding> &root, QString *error)
{
    KeyedArchiver archiver;
    QVariant encoded;
    if (root)
        encoded = archiver.encodedObject(*root, QStringLiteral("the root object"));
    else
        archiver.failWithError(QStringLiteral("there is no object to archive"));
    return document(encoded, archiver, error);
}

// A plain value needs no frame, because lists and maps are built as return values; frames appear
// only when an object turns up inside.
QByteArray KeyedArchiver::archivedData(const QVariant &root, QString *error)
{
    KeyedArchiver archiver;
    QVariant encoded;
    if (root.isValid())
        encoded = archiver.encodedValue(root, QStringLiteral("the root value"), 0);
    else
        archiver.failWithError(QStringLiteral("there is no value to archive"));
    return document(encoded, archiver, error);
}

QByteArray KeyedArchiver::document(const QVariant &encodedRoot, KeyedArchiver &archiver, QString *error)
{
    QByteArray xml;
    if (archiver.m_error.isEmpty()) {
        const PropertyList::OrderedEntries top{
            {KeyedArchiveFormat::archiverKey(), KeyedArchiveFormat::archiverName()},
            {KeyedArchiveFormat::versionKey(), KeyedArchiveFormat::version},
            {KeyedArchiveFormat::rootKey(), encodedRoot},
        };
        QString reason;
        xml = PropertyList::toXml(QVariant::fromValue(top), &reason);
        // Empty output counts as failure. The prefix added by failWithError keeps m_error
        // non-empty even if the reason is blank, so the test below still catches it.
        if (xml.isEmpty())
            archiver.failWithError(reason);
    }
    // Written on success too, so a caller's old message is cleared.
    if (error)
        *error = archiver.m_error;
    return archiver.m_error.isEmpty() ? xml : QByteArray();
}

void KeyedArchiver::failWithError(const QString &reason)
{
    // The first failure is the cause; those that follow while the recursion returns must not
    // replace it.
    if (m_error.isEmpty())
        m_error = QStringLiteral("keyed archive: ") + reason;
}

void KeyedArchiver::store(const QString &key, const QVariant &encoded)
{
    if (m_frames.isEmpty()) {
        failWithError(QStringLiteral("\"%1\" was encoded outside encodeWithCoder").arg(key));
        return;
    }
    // An invalid variant here comes from a failed encoding whose error is already recorded.
    if (!encoded.isValid())
        return;
    // A record's own "$class" becomes "$$class", so it cannot overwrite the class name that opens
    // each frame.
    const QString storedKey = KeyedArchiveFormat::escapedKey(key);
    auto &entries = m_frames.last();
    // A repeated key replaces the value but keeps its first position: a=1, b=2, a=3 leaves a=3,
    // b=2.
    for (auto &entry : entries) {
        if (entry.first == storedKey) {
            entry.second = encoded;
            return;
        }
    }
    entries.append({storedKey, encoded});
}

QVariant KeyedArchiver::encodedObject(const Coding &object, const QString &where)
{
    const QString name = object.className();
    if (!CodingRegistry::isRegistered(name)) {
        failWithError(QStringLiteral("%1 is of the unregistered class \"%2\"").arg(where, name));
        return QVariant();
    }
    // Holds only the objects now being encoded, compared by address. A cycle fails, while one
    // object reached through two siblings is written out twice.
    if (m_objectsBeingWritten.contains(&object)) {
        failWithError(QStringLiteral("%1 (a %2) contains itself").arg(where, name));
        return QVariant();
    }
    if (m_frames.size() >= PropertyList::MaximumDepth) {
        failWithError(QStringLiteral("objects are nested deeper than %1 levels").arg(PropertyList::MaximumDepth));
        return QVariant();
    }
    m_objectsBeingWritten.append(&object);
    // The object's encode calls land in this frame until it is taken off; nested objects push and
    // pop their own in between, so both stacks must be unwound even after an error.
    m_frames.append(PropertyList::OrderedEntries{{KeyedArchiveFormat::classKey(), name}});
    object.encodeWithCoder(*this);
    const PropertyList::OrderedEntries entries = m_frames.takeLast();
    m_objectsBeingWritten.removeLast();
    return m_error.isEmpty() ? QVariant::fromValue(entries) : QVariant();
}

QVariant KeyedArchiver::encodedValue(const QVariant &value, const QString &where, int depth)
{
    if (!m_error.isEmpty())
        return QVariant();
    // Counts nested containers within one value; an object inside starts again from 0 for its own
    // values and is limited by the number of frames instead.
    if (depth >= PropertyList::MaximumDepth) {
        failWithError(QStringLiteral("%1 is nested deeper than %2 levels").arg(where).arg(PropertyList::MaximumDepth));
        return QVariant();
    }
    if (Coding::holdsObject(value)) {
        const auto object = Coding::objectFromVariant(value);
        if (!object) {
            failWithError(QStringLiteral("%1 is a null object").arg(where));
            return QVariant();
        }
        return encodedObject(*object, where);
    }
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList encoded;
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The path grows with the recursion so that an error names the exact spot, such as
            // "items"[2].name.
            const QVariant item = encodedValue(list.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), depth + 1);
            if (!item.isValid())
                return QVariant();
            encoded.append(item);
        }
        return encoded;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap encoded;
        // A hash is copied into a map first, so its entries are visited in key order rather than
        // in the hash's arbitrary one.
        const QVariantMap map = value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : [&] {
            QVariantMap m;
            const QVariantHash hash = value.toHash();
            for (auto it = hash.begin(); it != hash.end(); ++it)
                m.insert(it.key(), it.value());
            return m;
        }();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QVariant item = encodedValue(it.value(), where + QLatin1Char('.') + it.key(), depth + 1);
            if (!item.isValid())
                return QVariant();
            encoded.insert(KeyedArchiveFormat::escapedKey(it.key()), item);
        }
        return encoded;
    }
    default:
        break;
    }
    // Tested outside the switch because the id of a custom type is not a compile-time constant.
    // The entries keep their given order, unlike those of a map.
    if (value.metaType() == QMetaType::fromType<PropertyList::OrderedEntries>()) {
        PropertyList::OrderedEntries encoded;
        for (const auto &entry : value.value<PropertyList::OrderedEntries>()) {
            const QVariant item = encodedValue(entry.second, where + QLatin1Char('.') + entry.first, depth + 1);
            if (!item.isValid())
                return QVariant();
            encoded.append({KeyedArchiveFormat::escapedKey(entry.first), item});
        }
        return QVariant::fromValue(encoded);
    }
    {
        QString reason;
        if (!PropertyList::isPropertyList(value, &reason)) {
            failWithError(QStringLiteral("%1: %2").arg(where, reason));
            return QVariant();
        }
        return value;
    }
}

void KeyedArchiver::encodeObject(const std::shared_ptr<const Coding> &object, const QString &key)
{
    if (object && m_error.isEmpty())
        store(key, encodedObject(*object, QStringLiteral("\"%1\"").arg(key)));
}

// Only null is skipped: an empty but non-null string or byte array is still stored.
void KeyedArchiver::encodeObject(const QVariant &value, const QString &key)
{
    // Null values write nothing, so that they decode as null again.
    const bool isNull = !value.isValid() || (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        || (value.metaType().id() == QMetaType::QByteArray && value.toByteArray().isNull())
        || (value.metaType().id() == QMetaType::QDateTime && !value.toDateTime().isValid())
        || (Coding::holdsObject(value) && !Coding::objectFromVariant(value));
    if (isNull || !m_error.isEmpty())
        return;
    store(key, encodedValue(value, QStringLiteral("\"%1\"").arg(key), 0));
}

// Numbers skip encodedValue and its error check; what they store after a failure is dropped with
// the frame.
void KeyedArchiver::encodeBool(bool value, const QString &key) { store(key, value); }
// Widened so that the integer encoders all store the same type.
void KeyedArchiver::encodeInt(int value, const QString &key) { store(key, qint64(value)); }
void KeyedArchiver::encodeInt32(qint32 value, const QString &key) { store(key, qint64(value)); }
void KeyedArchiver::encodeInt64(qint64 value, const QString &key) { store(key, value); }
void KeyedArchiver::encodeInteger(qint64 value, const QString &key) { store(key, value); }
void KeyedArchiver::encodeDouble(double value, const QString &key) { store(key, value); }
void KeyedArchiver::encodeFloat(float value, const QString &key) { store(key, value); }
