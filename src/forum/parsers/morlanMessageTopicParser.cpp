#include "forum/parsers/morlanMessageTopicParser.h"

#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSMsgItem.h"

std::optional<QList<std::shared_ptr<BBSItem>>> morlanMessageTopicParser::getAllItems()
{
    const auto messages = morlanMessageReading::messages(jsonResultObject(), m_fields, m_totalMsg);
    if (!messages)
        return std::nullopt;
    return QList<std::shared_ptr<BBSItem>>(messages->cbegin(), messages->cend());
}

std::shared_ptr<BBSLink> morlanMessageTopicParser::getLinkInfo()
{
    // The count comes from the answer itself, whether or not the rows were read first.
    if (const auto total = morlanMessageReading::total(jsonResultObject()))
        m_totalMsg = *total;
    return morlanMessageReading::nextPage(mHtmlUrl(), m_totalMsg, m_fields);
}
