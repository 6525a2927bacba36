#pragma once

#include "forum/parsers/BBSTopicParser.h"
#include "forum/html/HTMLNode.h"

// A board's thread list on the forum server ("/list-<board>-1.shtml"): its threads, its sub-board
// tabs and its next page. The extraction rules are asked first; the built-in queries read the
// forum's own layout when the rules find nothing.
class morlanTopicParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanTopicParser)
public:
    morlanTopicParser() = default;
    ~morlanTopicParser() override = default;

    // The threads of the page; empty when neither the rules nor the table give any.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // A record with the next page, or nil when the page has no next link.
    std::shared_ptr<BBSLink> getLinkInfo() override;
    // Dictionaries {"name", "link"} of the sub-board tabs; nil when there are none.
    std::optional<QVariantList> getTopicSubItem() override;

    // Kept for the layouts that wrap the list in a content block; nothing sets it.
    HTMLNode forumContentDiv() const { return m_forumContentDiv; }

private:
    QList<std::shared_ptr<BBSItem>> tableRows() const;
    QVariantList ruleTabs() const;
    QVariantList pageTabs() const;

    HTMLNode m_forumContentDiv;
};
