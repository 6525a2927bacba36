#pragma once

#include "platform/Coding.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A dictionary that keeps its keys in the order they were added, can put a key at a position, and
// archives itself (the key list under "array" and the entries under "dictionary", each a nested
// keyed archive). Values are anything a keyed archive holds; records go in as
// Coding::toVariant(...). Not locked: one thread at a time.
class OrderedDictionary : public Coding {
    MOLAN_CODING_CLASS(OrderedDictionary)
public:
    OrderedDictionary() = default;
    explicit OrderedDictionary(qsizetype capacity);

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // A keyed archive whose root is this dictionary.
    QByteArray archivedData() const;
    // The dictionary of such an archive; null for anything else (a plain dictionary's archive too).
    static std::shared_ptr<OrderedDictionary> OrderedDictionaryForUnarchivedData(const QByteArray &data);

    OrderedDictionary copy() const { return *this; }
    QStringList allKeys() const { return m_array; }
    // In key order; empty when there are no entries.
    QVariantList allValues() const;

    // A new key goes to the end; an existing key keeps its place. Nothing for an empty key or an
    // invalid value.
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    qsizetype count() const { return m_dictionary.size(); }
    QVariant objectForKey(const QString &key) const { return m_dictionary.value(key); }
    void removeAllObjects();
    QStringList keyEnumerator() const { return m_array; }
    QStringList reverseKeyEnumerator() const;

    // The key moves to the end (re-adding moves it). Nothing for an empty key or an invalid value.
    void addObject(const QVariant &value, const QString &key);
    // The key goes to that position (after taking out its old entry); an index past the end puts
    // it last. Nothing for an empty key, an invalid value or a negative index.
    void insertObject(const QVariant &value, const QString &key, qsizetype index);
    // Null / invalid past the end.
    QString keyAtIndex(qsizetype index) const;
    QVariant objectAtIndex(qsizetype index) const;

    // "{\n" then "    key = value;\n" per key in order, then "}\n", each line indented by four
    // blanks per level; nested ordered dictionaries describe themselves at the same level.
    QString descriptionWithLocale(const QLocale &locale, int level) const;

    bool operator==(const OrderedDictionary &other) const
    {
        return m_array == other.m_array && m_dictionary == other.m_dictionary;
    }

private:
    QVariantMap m_dictionary;
    QStringList m_array;
};
