/*
 * Hands the base class its fixed field names, a 1 and the API method name.
 */
#include "forum/parsers/morlaMsgBBSTopicParser.h"

morlaMsgBBSTopicParser::morlaMsgBBSTopicParser()
    : morlanMessageTopicParser({QStringLiteral("userName"), QStringLiteral("userId"), QStringLiteral("otherUserName"),
                                QStringLiteral("otherUserId"), 1, QStringLiteral("messagenew.selectunreadmessage")})
{
}
