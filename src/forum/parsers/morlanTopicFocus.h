#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"

#include <QVariantList>

// The JSON focus list: entries with a board id ("categoryId"), a note id ("noteId") and a title,
// whose thread addresses are made from the app's board table "TopList.plist".
class morlanTopicFocus : public BBSTopicJSONParser {
    MOLAN_PARSER_CLASS(morlanTopicFocus)
public:
    morlanTopicFocus() = default;
    ~morlanTopicFocus() override = default;

    // The board table (entries {"s": board id, "c": site}), read once; empty when missing.
    QVariantList TopicList();
    // The thread address of a note of a board; null for a board the table does not place.
    QString comURLFrom(const QString &categoryId, const QString &noteId);

    // The threads; nil unless the answer is a dictionary with a non-empty "list".
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;

private:
    bool m_topicListRead = false;
    QVariantList m_mTopicList;
};
