#pragma once

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSTopicReading.h"

// The family of thread-list parsers read from HTML pages.
class BBSTopicParser : public BBSHtmlParser, public BBSTopicReading {
    MOLAN_PARSER_CLASS(BBSTopicParser)
public:
    BBSTopicParser() = default;
    ~BBSTopicParser() override = default;
};
