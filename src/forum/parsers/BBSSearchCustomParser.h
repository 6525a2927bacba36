#pragma once

#include "forum/parsers/BBSCustomParser.h"
#include "forum/parsers/BBSSearchReading.h"

// The family of search result parsers over answers that are objects already.
class BBSSearchCustomParser : public BBSCustomParser, public BBSSearchReading {
    MOLAN_PARSER_CLASS(BBSSearchCustomParser)
public:
    BBSSearchCustomParser() = default;
    ~BBSSearchCustomParser() override = default;
};
