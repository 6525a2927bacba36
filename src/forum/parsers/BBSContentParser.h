#pragma once

#include "forum/parsers/BBSContentReading.h"
#include "forum/parsers/BBSHtmlParser.h"

class BBSItem;

// The family of thread page parsers read from HTML pages.
class BBSContentParser : public BBSHtmlParser, public BBSContentReading {
    MOLAN_PARSER_CLASS(BBSContentParser)
public:
    BBSContentParser() = default;
    ~BBSContentParser() override = default;

    bool isXMLContent() const { return m_isXMLContent; }
    void setIsXMLContent(bool xml) { m_isXMLContent = xml; }
    // The thread item being read (the reader's).
    std::shared_ptr<BBSItem> mItem() const { return m_mItem; }
    void setMItem(const std::shared_ptr<BBSItem> &item) { m_mItem = item; }

private:
    bool m_isXMLContent = true;
    std::shared_ptr<BBSItem> m_mItem;
};
