#pragma once

#include "forum/parsers/BBSHtmlParser.h"

// The family name of parsers of reply answers; it has no getters of its own.
class BBSReplyThreadParser : public BBSHtmlParser {
    MOLAN_PARSER_CLASS(BBSReplyThreadParser)
public:
    BBSReplyThreadParser() = default;
    ~BBSReplyThreadParser() override = default;
};
