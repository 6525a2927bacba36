#pragma once

#include "BBSTopicJSONParser.h"

// The system messages to the user, from the main site's message API ("messagesys.selectmessage").
class morlanSysMsgTopicParser : public BBSTopicJSONParser {
    MOLAN_PARSER_CLASS(morlanSysMsgTopicParser)
public:
    morlanSysMsgTopicParser() = default;
    ~morlanSysMsgTopicParser() override = default;

    // BBSMsgItem rows, possibly none; nil unless the answer is {"data": {"list": [...]}}.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The next page of the channel while the pages so far hold fewer than totalMsg(); else nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // The channel's message count as the last answer read gave it.
    quint64 totalMsg() const { return m_totalMsg; }
    void setTotalMsg(quint64 total) { m_totalMsg = total; }

private:
    quint64 m_totalMsg = 0;
};
