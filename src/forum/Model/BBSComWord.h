#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// One common phrase of the reply composer (or a blacklist entry), with the dictionary form the
// phrase files keep.
class BBSComWord {
public:
    BBSComWord() = default;

    // Null for a null dictionary; otherwise each field from its key when the key holds a value.
    static std::shared_ptr<BBSComWord> initWithDictionary(const QVariant &dictionary);
    // All six keys: empty texts for missing texts, 0 for missing counts.
    QVariantMap makeDictionary() const;

    // The phrase's short title shown in lists.
    QString des() const { return m_des; }
    void setDes(const QString &des) { m_des = des; }
    // The phrase itself, inserted when chosen.
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Numbers; an invalid QVariant when unset.
    QVariant favor_count() const { return m_favor_count; }
    void setFavor_count(const QVariant &count) { m_favor_count = count; }
    QVariant use_count() const { return m_use_count; }
    void setUse_count(const QVariant &count) { m_use_count = count; }

private:
    QString m_des;
    QString m_content;
    QString m_notes;
    QString m_fileName;
    QVariant m_favor_count;
    QVariant m_use_count;
};
