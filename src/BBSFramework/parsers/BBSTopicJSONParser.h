#pragma once

#include "BBSJSONParser.h"
#include "BBSTopicReading.h"

// The family of thread-list parsers read from JSON answers.
class BBSTopicJSONParser : public BBSJSONParser, public BBSTopicReading {
    MOLAN_PARSER_CLASS(BBSTopicJSONParser)
public:
    BBSTopicJSONParser() = default;
    ~BBSTopicJSONParser() override = default;
};
