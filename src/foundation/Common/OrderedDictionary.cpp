/*
 * Keeps a map of entries beside a list of their keys, the list giving the order that a sorted
 * QVariantMap cannot. Both hold the same keys, each once, and every change has to touch both.
 * setObject() keeps an existing key's place, while addObject() and insertObject() take the old
 * entry out first so that the key moves. Archiving writes the two parts separately, and reading
 * rebuilds them through setObject(), so the match between them is made anew.
 */
#include "foundation/Common/OrderedDictionary.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/NSCoder+array.h"

#include <algorithm>

namespace {

const QString kArrayKey = QStringLiteral("array");
const QString kDictionaryKey = QStringLiteral("dictionary");

QString describeValue(const QVariant &value, const QLocale &locale, int level)
{
    if (Coding::holdsObject(value)) {
        // A nested ordered dictionary is tried first, since it can print its entries; other
        // objects show only their class name.
        if (auto nested = Coding::fromVariant<OrderedDictionary>(value))
            return nested->descriptionWithLocale(locale, level);
        const auto object = Coding::objectFromVariant(value);
        return object ? QStringLiteral("<%1>").arg(object->className()) : QStringLiteral("(null)");
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(describeValue(item, locale, level));
        return QStringLiteral("(%1)").arg(items.join(QStringLiteral(", ")));
    }
    case QMetaType::QVariantMap: {
        QStringList entries;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(QStringLiteral("%1 = %2;").arg(it.key(), describeValue(it.value(), locale, level)));
        return QStringLiteral("{%1}").arg(entries.join(QLatin1Char(' ')));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating-point numbers alone follow the locale, for instance in their decimal sign;
        // integers take the default branch.
        return locale.toString(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

OrderedDictionary::OrderedDictionary(qsizetype capacity)
{
    m_array.reserve(capacity);
}

void OrderedDictionary::encodeWithCoder(KeyedArchiver &coder) const
{
    NSCoder_array::encodeArray(coder, QVariant(m_array).toList(), kArrayKey);
    NSCoder_array::encodeDictionary(coder, m_dictionary, kDictionaryKey);
}

void OrderedDictionary::initWithCoder(KeyedUnarchiver &coder)
{
    removeAllObjects();
    const QVariantList keys = NSCoder_array::decodeArrayForKey(coder, kArrayKey).value_or(QVariantList());
    const QVariantMap entries = NSCoder_array::decodeDictionaryForKey(coder, kDictionaryKey).value_or(QVariantMap());
    // A damaged archive whose two parts disagree still reads back consistent: listed keys with an
    // entry first, in their order, then entries the list missed.
    for (const QVariant &key : keys) {
        const QString name = key.toString();
        // Skips keys without an entry and repeated keys. A list of b, a, b, x with entries a, b, c
        // gives b, a here, and the next loop appends c.
        if (entries.contains(name) && !m_dictionary.contains(name))
            setObject(entries.value(name), name);
    }
    // Entries the list missed come in the map's ascending key order, as their original order is
    // unknown.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!m_dictionary.contains(it.key()))
            setObject(it.value(), it.key());
    }
}

QByteArray OrderedDictionary::archivedData() const
{
    // The archiver takes a shared object, so a copy of this dictionary is archived.
    return KeyedArchiver::archivedData(std::make_shared<OrderedDictionary>(*this));
}

std::shared_ptr<OrderedDictionary> OrderedDictionary::OrderedDictionaryForUnarchivedData(const QByteArray &data)
{
    if (data.isEmpty())
        return nullptr;
    // The cast gives null when the archive's root is an object of another class.
    return std::dynamic_pointer_cast<OrderedDictionary>(KeyedUnarchiver::unarchiveObject(data));
}

QVariantList OrderedDictionary::allValues() const
{
    QVariantList values;
    values.reserve(m_array.size());
    for (const QString &key : m_array)
        values.append(m_dictionary.value(key));
    return values;
}

void OrderedDictionary::setObject(const QVariant &value, const QString &key)
{
    if (key.isEmpty() || !value.isValid())
        return;
    // Has to be checked before the insert below, after which every key would look present and none
    // would join the list.
    if (!m_dictionary.contains(key))
        m_array.append(key);
    m_dictionary.insert(key, value);
}

void OrderedDictionary::removeObjectForKey(const QString &key)
{
    // The list is searched only if the map held the key; removing one occurrence is enough because
    // keys are not repeated.
    if (m_dictionary.remove(key) > 0)
        m_array.removeOne(key);
}

void OrderedDictionary::removeAllObjects()
{
    m_dictionary.clear();
    m_array.clear();
}

QStringList OrderedDictionary::reverseKeyEnumerator() const
{
    QStringList keys = m_array;
    std::reverse(keys.begin(), keys.end());
    return keys;
}

void OrderedDictionary::addObject(const QVariant &value, const QString &key)
{
    if (key.isEmpty() || !value.isValid())
        return;
    // Without this, setObject() would leave an existing key at its old place.
    removeObjectForKey(key);
    setObject(value, key);
}

void OrderedDictionary::insertObject(const QVariant &value, const QString &key, qsizetype index)
{
    if (key.isEmpty() || !value.isValid() || index < 0)
        return;
    removeObjectForKey(key);
    // The index counts positions after the removal. Putting A at 2 in A, B, C first leaves B, C
    // and then gives B, C, A; an index of 9 is cut to 2 and gives the same.
    m_array.insert(std::min(index, m_array.size()), key);
    m_dictionary.insert(key, value);
}

QString OrderedDictionary::keyAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_array.size())
        return {};
    return m_array.at(index);
}

QVariant OrderedDictionary::objectAtIndex(qsizetype index) const
{
    const QString key = keyAtIndex(index);
    // keyAtIndex() returns a null string only outside the range, since the adding methods refuse
    // empty keys.
    return key.isNull() ? QVariant() : m_dictionary.value(key);
}

QString OrderedDictionary::descriptionWithLocale(const QLocale &locale, int level) const
{
    // A negative level counts as 0; level 2 gives eight blanks.
    const QString indent = QString(4 * std::max(level, 0), QLatin1Char(' '));
    QString text = indent + QStringLiteral("{\n");
    for (const QString &key : m_array) {
        // Passing all three strings in one arg() call keeps a "%1" inside a key or value from
        // being replaced in turn.
        text += QStringLiteral("%1    %2 = %3;\n")
                    .arg(indent, key, describeValue(m_dictionary.value(key), locale, level));
    }
    text += indent + QStringLiteral("}\n");
    return text;
}
