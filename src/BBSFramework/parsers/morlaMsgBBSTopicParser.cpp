/*
 * Turns one JSON answer into message rows and a link to the next page, leaving the reading to
 * morlanMessageReading and supplying the field names in kFields. Both methods work on the same
 * answer and share m_totalMsg.
 */
#include "morlaMsgBBSTopicParser.h"

#include "BBSLink.h"
#include "BBSMsgItem.h"
#include "morlanMessageReading.h"

namespace {

const morlanMessageReading::Fields kFields{QStringLiteral("userName"), QStringLiteral("userId"),
                                           QStringLiteral("otherUserName"), QStringLiteral("otherUserId"), 1,
                                           QStringLiteral("messagenew.selectunreadmessage")};

} // namespace

std::optional<QList<std::shared_ptr<BBSItem>>> morlaMsgBBSTopicParser::getAllItems()
{
    const auto messages = morlanMessageReading::messages(jsonResultObject(), kFields, m_totalMsg);
    if (!messages)
        return std::nullopt;
    return QList<std::shared_ptr<BBSItem>>(messages->cbegin(), messages->cend());
}

// An answer without a count leaves m_totalMsg at its earlier value, and the next page is then
// decided from that.
std::shared_ptr<BBSLink> morlaMsgBBSTopicParser::getLinkInfo()
{
    // The count comes from the answer itself, whether or not the rows were read first.
    if (const auto total = morlanMessageReading::total(jsonResultObject()))
        m_totalMsg = *total;
    return morlanMessageReading::nextPage(mHtmlUrl(), m_totalMsg, kFields);
}
