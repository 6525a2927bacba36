/*
 * Stores arrays and dictionaries inside a keyed archive as nested archives: the collection is
 * archived on its own, and the resulting bytes are encoded under the key. Decoding reverses both
 * steps and checks the root's type, so the two sides must keep this double wrapping.
 */
#include "foundation/EXLib/UIKit-EX/NSCoder+array.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace NSCoder_array {

namespace {

// An empty key or a failed inner archive writes nothing and reports nothing, so the caller can't
// tell from the call.
void encodeNested(KeyedArchiver &coder, const QVariant &value, const QString &key)
{
    if (key.isEmpty())
        return;
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(value, &error);
    if (data.isEmpty() || !error.isEmpty())
        return;
    coder.encodeObject(QVariant(data), key);
}

// The nested archive's root value when it is of the wanted kind.
std::optional<QVariant> decodeNested(KeyedUnarchiver &coder, const QString &key, QMetaType::Type kind)
{
    if (key.isEmpty() || !coder.containsValueForKey(key))
        return std::nullopt;
    const QByteArray data = coder.decodeDataForKey(key);
    if (data.isEmpty())
        return std::nullopt;
    const QVariant root = KeyedUnarchiver::unarchiveValue(data);
    // Requires the exact type: a dictionary stored under the key gives nothing when an array is
    // asked for.
    if (root.metaType().id() != kind)
        return std::nullopt;
    return root;
}

} // namespace

void encodeArray(KeyedArchiver &coder, const QVariantList &array, const QString &key)
{
    encodeNested(coder, QVariant(array), key);
}

std::optional<QVariantList> decodeArrayForKey(KeyedUnarchiver &coder, const QString &key)
{
    const auto root = decodeNested(coder, key, QMetaType::QVariantList);
    if (!root)
        return std::nullopt;
    return root->toList();
}

void encodeDictionary(KeyedArchiver &coder, const QVariantMap &dictionary, const QString &key)
{
    encodeNested(coder, QVariant(dictionary), key);
}

// An empty dictionary still comes back as a value; nullopt means that none could be read.
std::optional<QVariantMap> decodeDictionaryForKey(KeyedUnarchiver &coder, const QString &key)
{
    const auto root = decodeNested(coder, key, QMetaType::QVariantMap);
    if (!root)
        return std::nullopt;
    return root->toMap();
}

} // namespace NSCoder_array
