#pragma once

#include "forum/parsers/morlanMessageTopicParser.h"

// The user messages between the user and other users, from the main site's message API ("messagenew.selectunreadmessage").
class morlaMsgBBSTopicParser : public morlanMessageTopicParser {
    MOLAN_PARSER_CLASS(morlaMsgBBSTopicParser)
public:
    morlaMsgBBSTopicParser();
};
