#pragma once

#include "forum/parsers/BBSTopicParser.h"
#include "forum/html/HTMLNode.h"

// The older layout of the hot page: a "bbs_more_box" inside the forum wrapper, its threads in
// "listbox" rows and its paging in "page_num_tab".
class morlanHotTopicParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanHotTopicParser)
public:
    morlanHotTopicParser() = default;
    ~morlanHotTopicParser() override = default;

    // The threads; nil without the box or its list.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // Nil without the box or its paging block; a record without a next link on the last page.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // The box, looked up on first use and kept.
    HTMLNode bbs_more_box();

private:
    bool m_boxLooked = false;
    HTMLNode m_bbs_more_box;
};
