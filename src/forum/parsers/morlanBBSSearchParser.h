#pragma once

#include "forum/parsers/BBSSearchParser.h"

// A result page of the forum search server ("/bbs?pn=<page>&s=0&f=<scope>&pid=&q=<words>"): the
// result rows, the result count, the page block and the next page.
class morlanBBSSearchParser : public BBSSearchParser {
    MOLAN_PARSER_CLASS(morlanBBSSearchParser)
public:
    morlanBBSSearchParser() = default;
    ~morlanBBSSearchParser() override = default;

    // The results, possibly none (the no-result hint is no result); nil without a page body.
    std::optional<QList<std::shared_ptr<BBSItem>>> searchResultList() override;
    // {summary text: result count}; nil without the summary block.
    std::optional<QVariantMap> searchResultInformation() override;
    // {"CURRENT": {current page: ""}, page label: page address, …}; nil without the page block.
    std::optional<QVariantMap> searchResultPages() override;
    // The same address with "pn" one higher when the page links a next page; else nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;
};
