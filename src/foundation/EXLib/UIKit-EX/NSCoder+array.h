#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class KeyedArchiver;
class KeyedUnarchiver;

// A list or dictionary carried inside a record's archive as one nested keyed archive (data)
// under a key. Used by records whose fields must read back even when their own format changes.
namespace NSCoder_array {

// Nothing for an empty key or when the list can not be archived.
void encodeArray(KeyedArchiver &coder, const QVariantList &array, const QString &key);
// Nothing for an empty key, a missing key, a value that is not non-empty data, or an archive whose
// root is no list.
std::optional<QVariantList> decodeArrayForKey(KeyedUnarchiver &coder, const QString &key);
void encodeDictionary(KeyedArchiver &coder, const QVariantMap &dictionary, const QString &key);
std::optional<QVariantMap> decodeDictionaryForKey(KeyedUnarchiver &coder, const QString &key);

} // namespace NSCoder_array
