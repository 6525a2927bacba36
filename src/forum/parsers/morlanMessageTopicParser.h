#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/morlanMessageReading.h"

// The base of the user-message and system-message parsers: both read the main site's message
// API and differ only in its field names and method.
class morlanMessageTopicParser : public BBSTopicJSONParser {
public:
    explicit morlanMessageTopicParser(morlanMessageReading::Fields fields) : m_fields(std::move(fields)) {}

    // BBSMsgItem rows, possibly none; nil unless the answer is {"data": {"list": [...]}}.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The next page of the channel while the pages so far hold fewer than totalMsg(); else nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // The channel's message count as the last answer read gave it.
    quint64 totalMsg() const { return m_totalMsg; }
    void setTotalMsg(quint64 total) { m_totalMsg = total; }

private:
    morlanMessageReading::Fields m_fields;
    quint64 m_totalMsg = 0;
};
