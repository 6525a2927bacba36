#pragma once

#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSTopicReading.h"

// The family of thread-list parsers read from JSON answers.
class BBSTopicJSONParser : public BBSJSONParser, public BBSTopicReading {
    MOLAN_PARSER_CLASS(BBSTopicJSONParser)
public:
    BBSTopicJSONParser() = default;
    ~BBSTopicJSONParser() override = default;
};
