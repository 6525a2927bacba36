#pragma once

#include "forum/parsers/BBSIndexParser.h"

// The board ranking of the forum server's root page ("block-ranking" on the right).
class morlanHotIndexParser : public BBSIndexParser {
    MOLAN_PARSER_CLASS(morlanHotIndexParser)
public:
    morlanHotIndexParser() = default;
    ~morlanHotIndexParser() override = default;

    // BBSTopic boards with name and absolute link, possibly none.
    std::optional<QList<std::shared_ptr<Coding>>> getAllAreas() override;
};
