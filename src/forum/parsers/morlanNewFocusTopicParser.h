#pragma once

#include "forum/parsers/BBSTopicParser.h"
#include "forum/html/HTMLNode.h"

// The forum's focus page (the root page of the focus site): the "发现" block on the left and the
// sections on the right (tabbed sections, titled lists, a headline with summary, plain link lists),
// each row a thread of the forum server.
class morlanNewFocusTopicParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanNewFocusTopicParser)
public:
    morlanNewFocusTopicParser() = default;
    ~morlanNewFocusTopicParser() override = default;

    // The threads, possibly none; nil without a page body.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The threads linked from paragraphs of the block with that id, labelled `name`.
    QList<std::shared_ptr<BBSItem>> getList(const HTMLNode &page, const QString &divId, const QString &name) const;

private:
    QList<std::shared_ptr<BBSItem>> pageRows(const HTMLNode &page) const;
    void appendRow(QList<std::shared_ptr<BBSItem>> &rows, const QString &title, const QString &href,
                   const QString &label) const;
    void appendSection(QList<std::shared_ptr<BBSItem>> &rows, const HTMLNode &section) const;
};
