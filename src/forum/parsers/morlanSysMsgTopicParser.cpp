/*
 * Has no parsing code of its own: the constructor hands the base class its settings.
 */
#include "forum/parsers/morlanSysMsgTopicParser.h"

morlanSysMsgTopicParser::morlanSysMsgTopicParser()
    : morlanMessageTopicParser({QStringLiteral("toUserName"), QStringLiteral("toUserId"), QStringLiteral("fromUserName"),
                                QStringLiteral("fromUserId"), 0, QStringLiteral("messagesys.selectmessage")})
{
}
