/*
 * Turns variant arrays into XML property lists and back, and reads single elements without range
 * or type errors. The typed getters build on safe_objectAtIndex, so a bad index, an absent element
 * and a wrong type all end in the same empty answer.
 */
#include "foundation/EXLib/UIKit-EX/NSArray+EXData.h"

#include "platform/PropertyList.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <QDebug>

namespace {
const char *const kSerializationFailed = "Serialization failed!";
}

namespace NSArray_EXData {

QByteArray data(const QVariantList &array)
{
    // Unsuitable content is refused before writing, so this case logs nothing.
    if (!PropertyList::isPropertyList(array))
        return QByteArray();
    const QByteArray xml = PropertyList::toXml(array);
    if (xml.isEmpty()) {
        qWarning().noquote() << kSerializationFailed;
        return QByteArray();
    }
    return xml;
}

// The optional tells a stored empty array, which has a value, from a failed reading, which has
// none.
std::optional<QVariantList> arrayFromSerializationData(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const QVariant root = PropertyList::read(bytes);
    if (root.metaType().id() != QMetaType::QVariantList) {
        qWarning().noquote() << kSerializationFailed;
        return std::nullopt;
    }
    return root.toList();
}

QVariant safe_objectAtIndex(const QVariantList &array, qint64 index)
{
    // Valid indexes run from 0 to size - 1: with three elements, 3 and -1 both give an invalid
    // QVariant.
    if (index < 0 || index >= array.size())
        return QVariant();
    const QVariant &value = array.at(index);
    return VariantKind::isAbsent(value) ? QVariant() : value;
}

QVariant safe_ObjectAtIndex(const QVariantList &array, qint64 index)
{
    return safe_objectAtIndex(array, index);
}

QString safe_stringAtIndex(const QVariantList &array, qint64 index)
{
    const QVariant value = safe_objectAtIndex(array, index);
    // The kind is tested first because toString would also turn a number into text.
    return VariantKind::isText(value) ? value.toString() : QString();
}

QVariantMap safe_dictionaryAtIndex(const QVariantList &array, qint64 index)
{
    const QVariant value = safe_objectAtIndex(array, index);
    return VariantKind::isDictionary(value) ? value.toMap() : QVariantMap();
}

} // namespace NSArray_EXData
