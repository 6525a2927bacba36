/*
 * Builds message rows and the next-page link from a JSON answer through morlanMessageReading, with
 * kFields selecting the keys and the API method, and m_totalMsg shared between the two steps.
 */
#include "morlanSysMsgTopicParser.h"

#include "BBSLink.h"
#include "BBSMsgItem.h"
#include "morlanMessageReading.h"

namespace {

const morlanMessageReading::Fields kFields{QStringLiteral("toUserName"), QStringLiteral("toUserId"),
                                           QStringLiteral("fromUserName"), QStringLiteral("fromUserId"), 0,
                                           QStringLiteral("messagesys.selectmessage")};

} // namespace

std::optional<QList<std::shared_ptr<BBSItem>>> morlanSysMsgTopicParser::getAllItems()
{
    const auto messages = morlanMessageReading::messages(jsonResultObject(), kFields, m_totalMsg);
    // A missing result stays nullopt, so a caller can tell it from an answer with no messages,
    // which gives an empty list.
    if (!messages)
        return std::nullopt;
    return QList<std::shared_ptr<BBSItem>>(messages->cbegin(), messages->cend());
}

std::shared_ptr<BBSLink> morlanSysMsgTopicParser::getLinkInfo()
{
    // The count comes from the answer itself, whether or not the rows were read first.
    if (const auto total = morlanMessageReading::total(jsonResultObject()))
        m_totalMsg = *total;
    return morlanMessageReading::nextPage(mHtmlUrl(), m_totalMsg, kFields);
}
