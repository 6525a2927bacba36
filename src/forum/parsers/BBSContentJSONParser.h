#pragma once

#include "forum/parsers/BBSContentReading.h"
#include "forum/parsers/BBSJSONParser.h"

// The family of thread page parsers read from JSON answers.
class BBSContentJSONParser : public BBSJSONParser, public BBSContentReading {
    MOLAN_PARSER_CLASS(BBSContentJSONParser)
public:
    BBSContentJSONParser() = default;
    ~BBSContentJSONParser() override = default;
};
