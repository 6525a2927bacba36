#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Index-safe getters and property-list serialisation of loosely typed arrays. A JSON null element
// counts as absent.
namespace NSArray_EXData {

// The array as XML property-list data; null when it holds something a property list cannot
// ("Serialization failed!" is logged when writing fails).
QByteArray data(const QVariantList &array);
// The property list in the bytes when it is an array; nothing otherwise ("Serialization failed!"
// is logged when reading was tried).
std::optional<QVariantList> arrayFromSerializationData(const QByteArray &bytes);

// The element, or an invalid QVariant when the index is negative, past the end, or the element
// is null.
QVariant safe_objectAtIndex(const QVariantList &array, qint64 index);
QVariant safe_ObjectAtIndex(const QVariantList &array, qint64 index);
// The element when it is a text, else null.
QString safe_stringAtIndex(const QVariantList &array, qint64 index);
// The element when it is a dictionary, else an empty one.
QVariantMap safe_dictionaryAtIndex(const QVariantList &array, qint64 index);

} // namespace NSArray_EXData
