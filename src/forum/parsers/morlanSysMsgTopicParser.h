#pragma once

#include "forum/parsers/morlanMessageTopicParser.h"

// The system messages to the user, from the main site's message API ("messagesys.selectmessage").
class morlanSysMsgTopicParser : public morlanMessageTopicParser {
    MOLAN_PARSER_CLASS(morlanSysMsgTopicParser)
public:
    morlanSysMsgTopicParser();
};
