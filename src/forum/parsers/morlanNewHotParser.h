#pragma once

#include "forum/parsers/BBSTopicParser.h"

class HTMLNode;

// The hot page with three tabs ("hot-tab1" main boards, "hot-tab2" sub-boards, "hot-tab3" city
// boards), each a "bbstime-list" of threads.
class morlanNewHotParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanNewHotParser)
public:
    morlanNewHotParser() = default;
    ~morlanNewHotParser() override = default;

    // The threads of the three tabs in order; nil without a page body.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The threads of one tab, labelled `title`; nil for no tab.
    std::optional<QList<std::shared_ptr<BBSItem>>> getHotItems(const HTMLNode &tab, const QString &title) const;
};
