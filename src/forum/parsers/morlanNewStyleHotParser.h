#pragma once

#include "forum/parsers/BBSTopicParser.h"

// The forum's hot list ("/hotArticle.jsp?pn=<page>"): threads of every board, each titled
// "[board]title", and the next page by number.
class morlanNewStyleHotParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanNewStyleHotParser)
public:
    morlanNewStyleHotParser() = default;
    ~morlanNewStyleHotParser() override = default;

    // The threads; nil without a page body, or when neither the rules nor the list table give a
    // row and the page has no list table.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The next page. A page without threads is the end of the list: no next page then.
    std::shared_ptr<BBSLink> getLinkInfo() override;

private:
    std::optional<QList<std::shared_ptr<BBSItem>>> tableRows() const;
    std::optional<QList<std::shared_ptr<BBSItem>>> readRows();

    bool m_rowsRead = false;
    std::optional<QList<std::shared_ptr<BBSItem>>> m_rows;
};
