#pragma once

#include "forum/parsers/BBSIndexParser.h"

class HTMLNode;

// The micro-forum index ("/index_self.jsp"): the hot block's groups, then the new blocks' groups.
class morlanSelfIndexParser : public BBSIndexParser {
    MOLAN_PARSER_CLASS(morlanSelfIndexParser)
public:
    morlanSelfIndexParser() = default;
    ~morlanSelfIndexParser() override = default;

    // BBSArea groups, folded, possibly none.
    std::optional<QList<std::shared_ptr<Coding>>> getAllAreas() override;
    // One group per block that has a heading.
    QList<std::shared_ptr<Coding>> getSubAreas(const QList<HTMLNode> &blocks) const;
};
