#pragma once

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSSearchReading.h"

#include <QVariantList>

// The family of search result parsers read from HTML pages.
class BBSSearchParser : public BBSHtmlParser, public BBSSearchReading {
    MOLAN_PARSER_CLASS(BBSSearchParser)
public:
    BBSSearchParser() = default;
    ~BBSSearchParser() override = default;

    virtual std::optional<QVariantList> getTopicSubItem() { return std::nullopt; }
    virtual std::optional<QVariantList> getThreadTypes() { return std::nullopt; }
};
