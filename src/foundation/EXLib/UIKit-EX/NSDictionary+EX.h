#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Getters over loosely typed dictionaries (JSON answers, property lists, weather data) that never
// fail: a missing key, a JSON null (which counts as absent) or a value of the wrong kind gives the
// default, and a typed getter never hands back a value of another type.
namespace NSDictionary_EX {

// The dictionary as XML property-list data; null when it holds something a property list cannot
// ("Serialization failed!" is logged when writing fails).
QByteArray data(const QVariantMap &dictionary);
// The property list in the bytes when it is a dictionary; nothing otherwise ("Serialization
// failed!" is logged when reading was tried).
std::optional<QVariantMap> dictionaryFromSerializationData(const QByteArray &bytes);

// Whether the key holds a value (not null).
bool isContainOfKey(const QVariantMap &dictionary, const QString &key);
bool isContainOfNoCaseKey(const QVariantMap &dictionary, const QString &key);
// The value of the first key, in the dictionary's order, equal to the key ignoring case and
// holding a value (not null).
QVariant objectForNoCaseKey(const QVariantMap &dictionary, const QString &key);
// Stores the value under the key, or under the first free one of key1, key2, … when the key is
// taken, so repeated elements of an XML document all keep their values.
void setXMLWeatherValue(QVariantMap &dictionary, const QVariant &value, const QString &key);

// The value, or an invalid QVariant when absent or null.
QVariant safe_objectForKey(const QVariantMap &dictionary, const QString &key);
// The value as text: a text as it is, a number in decimal, a collection as compact JSON, another
// value as its text form; null when absent or null.
QString safe_stringObjectForKey(const QVariantMap &dictionary, const QString &key);
// The value, or a JSON null (std::nullptr_t) when absent.
QVariant private_safe_objectForKey(const QVariantMap &dictionary, const QString &key);

// Numbers and texts read as the platform reads them (a text's leading number; a text is true when
// it starts with Y, y, T, t or a digit 1-9); any other kind, absent or null gives the default.
bool boolValueForKey(const QVariantMap &dictionary, const QString &key);
bool boolValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, bool defaultValue);
int intValueForKey(const QVariantMap &dictionary, const QString &key);
int intValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, int defaultValue);
qint64 longLongValueForKey(const QVariantMap &dictionary, const QString &key);
qint64 longLongValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, qint64 defaultValue);
double doubleValueForKey(const QVariantMap &dictionary, const QString &key);
double doubleValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, double defaultValue);

// The value when it is a dictionary or array, else an empty one.
QVariantMap dictionaryValueForKey(const QVariantMap &dictionary, const QString &key);
QVariantList arrayValueForKey(const QVariantMap &dictionary, const QString &key);

// Seconds since 1970 from a 64-bit integer or 13-digit text (milliseconds), another number or a
// 10-digit text (seconds), or a date text such as "Wed Aug 27 13:08:45 +0800 2008" or
// "Wed, 27 Aug 2008 13:08:45 +0800" (its zone honoured); the default for anything else.
qint64 timeValueForKey(const QVariantMap &dictionary, const QString &key);
qint64 timeValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, qint64 defaultValue);

// A text as it is, a number in decimal; the default for anything else.
QString stringValueForKey(const QVariantMap &dictionary, const QString &key);
QString stringValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, const QString &defaultValue);

// The value when it is an array (a dictionary), else the default.
QVariantList arrayObjectForKeyDefaultValue(const QVariantMap &dictionary, const QString &key,
                                           const QVariantList &defaultValue);
QVariantList arrayObjectForKey(const QVariantMap &dictionary, const QString &key);
QVariantMap dictionaryObjectForKeyDefaultValue(const QVariantMap &dictionary, const QString &key,
                                               const QVariantMap &defaultValue);
QVariantMap dictionaryObjectForKey(const QVariantMap &dictionary, const QString &key);

} // namespace NSDictionary_EX
