/*
 * Converts a phrase between its object form and a dictionary. Reading leaves a field at its
 * default when its key has no value, and writing turns such unset fields into empty texts and
 * zeros, so a written dictionary has the same six keys whatever was set.
 */
#include "forum/Model/BBSComWord.h"

#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"

namespace {

QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant countOrZero(const QVariant &count)
{
    return count.isValid() && !count.isNull() ? count : QVariant(qint64(0));
}

} // namespace

std::shared_ptr<BBSComWord> BBSComWord::initWithDictionary(const QVariant &dictionary)
{
    // The type must be exactly QVariantMap: a list or a text also gives null, not an empty phrase.
    if (!dictionary.isValid() || dictionary.isNull() || dictionary.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = dictionary.toMap();
    auto word = std::make_shared<BBSComWord>();
    const auto text = [&map](const char *key, QString &field) {
        if (NSDictionary_EX::isContainOfKey(map, QLatin1String(key)))
            field = NSDictionary_EX::safe_stringObjectForKey(map, QLatin1String(key));
    };
    text("des", word->m_des);
    text("content", word->m_content);
    text("notes", word->m_notes);
    text("filename", word->m_fileName);
    // Counts stay QVariants as found, without conversion, so an absent count remains distinct from
    // a stored 0 until makeDictionary.
    if (NSDictionary_EX::isContainOfKey(map, QStringLiteral("favor_count")))
        word->m_favor_count = map.value(QStringLiteral("favor_count"));
    if (NSDictionary_EX::isContainOfKey(map, QStringLiteral("use_count")))
        word->m_use_count = map.value(QStringLiteral("use_count"));
    return word;
}

QVariantMap BBSComWord::makeDictionary() const
{
    return {
        {QStringLiteral("des"), textOrEmpty(m_des)},
        {QStringLiteral("content"), textOrEmpty(m_content)},
        {QStringLiteral("notes"), textOrEmpty(m_notes)},
        {QStringLiteral("filename"), textOrEmpty(m_fileName)},
        {QStringLiteral("favor_count"), countOrZero(m_favor_count)},
        {QStringLiteral("use_count"), countOrZero(m_use_count)},
    };
}
