#pragma once

#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSSearchReading.h"

// The family of search result parsers read from JSON answers.
class BBSSearchJSONParser : public BBSJSONParser, public BBSSearchReading {
    MOLAN_PARSER_CLASS(BBSSearchJSONParser)
public:
    BBSSearchJSONParser() = default;
    ~BBSSearchJSONParser() override = default;
};
