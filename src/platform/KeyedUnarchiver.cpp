/*
 * Rebuilds values and objects from a keyed property list. unarchiveValue parses the bytes, checks
 * the document's header entries and hands the root to decodedValue, which walks lists and
 * dictionaries and passes a dictionary with a class entry to decodedObject. That makes the object,
 * puts its still raw entries on m_frames and lets initWithCoder ask for them; the decode methods
 * read the topmost frame, so they find values only while a record is being read. m_error is shared
 * by the whole run: after the first failure decodedValue answers null and the final answer is
 * empty.
 */
#include "platform/KeyedUnarchiver.h"

#include "platform/KeyedArchiveFormat.h"
#include "platform/PropertyList.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The number a raw value stands for, or nothing for a value that is no number or flag.
bool numberOf(const QVariant &raw, double *real, qint64 *integer)
{
    // Just these three variant types count as numbers. A text such as "12" answers false and
    // leaves both outputs as they were.
    switch (raw.metaType().id()) {
    case QMetaType::LongLong:
        *integer = raw.toLongLong();
        *real = double(*integer);
        return true;
    case QMetaType::Double: {
        *real = raw.toDouble();
        // Casting NaN or a real outside the 64-bit range to qint64 is undefined in C++, so those
        // cases are settled first: 1e300 gives the largest qint64, NaN gives 0. The upper limit
        // rounds to 2^63 as a double, hence >= and not >. Other reals lose their fraction: -2.7
        // gives -2.
        if (std::isnan(*real))
            *integer = 0;
        else if (*real >= 9223372036854775807.0)
            *integer = std::numeric_limits<qint64>::max();
        else if (*real <= -9223372036854775808.0)
            *integer = std::numeric_limits<qint64>::min();
        else
            *integer = qint64(*real);
        return true;
    }
    case QMetaType::Bool:
        *integer = raw.toBool() ? 1 : 0;
        *real = double(*integer);
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant KeyedUnarchiver::unarchiveValue(const QByteArray &data, QString *error)
{
    KeyedUnarchiver unarchiver;
    QString reason;
    const QVariant top = PropertyList::read(data, &reason);
    QVariant value;
    if (!reason.isEmpty()) {
        unarchiver.failWithError(reason);
    } else {
        const QVariantMap document = top.toMap();
        const QVariant version = document.value(KeyedArchiveFormat::versionKey());
        // The version must be stored as an integer; a text "1" is refused here, before toLongLong
        // could convert it.
        if (top.metaType().id() != QMetaType::QVariantMap
            || document.value(KeyedArchiveFormat::archiverKey()) != KeyedArchiveFormat::archiverName()
            || version.metaType().id() != QMetaType::LongLong || !document.contains(KeyedArchiveFormat::rootKey()))
            unarchiver.failWithError(QStringLiteral("the property list is no keyed archive"));
        else if (version.toLongLong() > KeyedArchiveFormat::version)
            unarchiver.failWithError(QStringLiteral("archive version %1 is newer than this program reads").arg(version.toLongLong()));
        else
            value = unarchiver.decodedValue(document.value(KeyedArchiveFormat::rootKey()));
    }
    // Written on success too, where it is empty, so a caller's string does not keep the reason of
    // an earlier call.
    if (error)
        *error = unarchiver.m_error;
    return unarchiver.m_error.isEmpty() ? value : QVariant();
}

std::shared_ptr<Coding> KeyedUnarchiver::unarchiveObject(const QByteArray &data, QString *error)
{
    QString reason;
    const QVariant root = unarchiveValue(data, &reason);
    // The root is examined only if reading went well; otherwise this message would replace the
    // real reason.
    if (reason.isEmpty() && !Coding::holdsObject(root))
        reason = QStringLiteral("keyed archive: the root value is no object");
    if (error)
        *error = reason;
    return reason.isEmpty() ? Coding::objectFromVariant(root) : nullptr;
}

void KeyedUnarchiver::failWithError(const QString &reason)
{
    // Later failures are often consequences of the first, so they are dropped. The prefix is added
    // only when the reason does not already start with it.
    if (m_error.isEmpty())
        m_error = reason.startsWith(QLatin1String("keyed archive")) ? reason : QStringLiteral("keyed archive: ") + reason;
}

void KeyedUnarchiver::warnSkipped(const QVariant &item)
{
    const auto object = Coding::objectFromVariant(item);
    qWarning("keyed archive: skipped a list item of class %s", object ? qPrintable(object->className()) : item.metaType().name());
}

QVariant KeyedUnarchiver::decodedObject(const QVariantMap &stored)
{
    const QVariant className = stored.value(KeyedArchiveFormat::classKey());
    if (className.metaType().id() != QMetaType::QString) {
        failWithError(QStringLiteral("an object's \"$class\" is no text"));
        return QVariant();
    }
    // The object is created blank from its class name and filled by initWithCoder below. A name
    // the registry cannot create fails the whole archive, not just this object.
    auto object = CodingRegistry::create(className.toString());
    if (!object) {
        failWithError(QStringLiteral("unknown class \"%1\"").arg(className.toString()));
        return QVariant();
    }
    QVariantMap keys;
    // The frame holds the keys as the record wrote them, without the escape. An entry for which
    // unescapedKey answers null is left out, so the record cannot see it.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QString key = KeyedArchiveFormat::unescapedKey(it.key());
        if (!key.isNull())
            keys.insert(key, it.value());
    }
    // The values go in undecoded. initWithCoder may decode a nested object, which pushes its own
    // frame on top and removes it before returning, so this record then finds its own keys again.
    // An entry the record never asks for is never decoded, and an unknown class inside it raises
    // no error.
    m_frames.append(keys);
    object->initWithCoder(*this);
    m_frames.removeLast();
    // The record, or something nested in it, may have failed during initWithCoder; a half-filled
    // object is then not handed out.
    return m_error.isEmpty() ? Coding::toVariant(object) : QVariant();
}

QVariant KeyedUnarchiver::decodedValue(const QVariant &raw)
{
    if (!m_error.isEmpty())
        return QVariant();
    switch (raw.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap stored = raw.toMap();
        // The class entry alone tells an object from a plain dictionary.
        if (stored.contains(KeyedArchiveFormat::classKey()))
            return decodedObject(stored);
        QVariantMap map;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            const QString key = KeyedArchiveFormat::unescapedKey(it.key());
            if (key.isNull())
                continue;
            const QVariant item = decodedValue(it.value());
            // An invalid item alone does not show failure, so m_error is asked. One failed entry
            // gives up the whole dictionary instead of leaving a gap in it.
            if (!m_error.isEmpty())
                return QVariant();
            map.insert(key, item);
        }
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &rawItem : raw.toList()) {
            const QVariant item = decodedValue(rawItem);
            if (!m_error.isEmpty())
                return QVariant();
            list.append(item);
        }
        return list;
    }
    default:
        return raw;
    }
}

QVariant KeyedUnarchiver::rawValue(const QString &key) const
{
    // Only the innermost record's keys are visible; outside initWithCoder there is no frame and
    // the answer is invalid.
    return m_frames.isEmpty() ? QVariant() : m_frames.last().value(key);
}

bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return !m_frames.isEmpty() && m_frames.last().contains(key);
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    return raw.isValid() ? decodedValue(raw) : QVariant();
}

QString KeyedUnarchiver::decodeStringForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    // The stored type must match exactly. QVariant would turn the number 5 into the text "5", but
    // here it reads as a null text.
    return raw.metaType().id() == QMetaType::QString ? raw.toString() : QString();
}

QByteArray KeyedUnarchiver::decodeDataForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    return raw.metaType().id() == QMetaType::QByteArray ? raw.toByteArray() : QByteArray();
}

QDateTime KeyedUnarchiver::decodeDateForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    return raw.metaType().id() == QMetaType::QDateTime ? raw.toDateTime() : QDateTime();
}

QVariantList KeyedUnarchiver::decodeListForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    return raw.metaType().id() == QMetaType::QVariantList ? decodedValue(raw).toList() : QVariantList();
}

QVariantMap KeyedUnarchiver::decodeMapForKey(const QString &key)
{
    const QVariant raw = rawValue(key);
    // A stored object is a dictionary as well, but it is no plain map; it answers empty here and
    // its class is not created.
    if (raw.metaType().id() != QMetaType::QVariantMap || raw.toMap().contains(KeyedArchiveFormat::classKey()))
        return QVariantMap();
    return decodedValue(raw).toMap();
}

bool KeyedUnarchiver::decodeBoolForKey(const QString &key) const
{
    double real = 0;
    qint64 integer = 0;
    // The real value is tested, not the integer: 0.5 counts as true although its integer part is
    // 0.
    return numberOf(rawValue(key), &real, &integer) && real != 0;
}

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString &key) const
{
    double real = 0;
    qint64 integer = 0;
    // A stored 3.9 reads as 3 and a stored true as 1.
    return numberOf(rawValue(key), &real, &integer) ? integer : 0;
}

qint64 KeyedUnarchiver::decodeIntegerForKey(const QString &key) const
{
    return decodeInt64ForKey(key);
}

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString &key) const
{
    // A stored value beyond 32 bits is clamped rather than cut to its low bits.
    return qint32(std::clamp<qint64>(decodeInt64ForKey(key), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

int KeyedUnarchiver::decodeIntForKey(const QString &key) const
{
    return decodeInt32ForKey(key);
}

double KeyedUnarchiver::decodeDoubleForKey(const QString &key) const
{
    double real = 0;
    qint64 integer = 0;
    // Integers beyond 2^53 may be rounded, as a double cannot hold each of them exactly.
    return numberOf(rawValue(key), &real, &integer) ? real : 0.0;
}

float KeyedUnarchiver::decodeFloatForKey(const QString &key) const
{
    return float(decodeDoubleForKey(key));
}
