#pragma once

#include "forum/parsers/BBSTopicParser.h"
#include "forum/parsers/morlanUserCentreListState.h"

// The logged-in user's collection page of the forum server ("/my_collect.jsp").
// The user page sets the same state on it as on the user-centre API parser; this page needs none.
class morlanUserCollectTopicParser : public BBSTopicParser, public morlanUserCentreListState {
    MOLAN_PARSER_CLASS(morlanUserCollectTopicParser)
public:
    morlanUserCollectTopicParser() = default;
    ~morlanUserCollectTopicParser() override = default;

    // The collected threads, possibly none.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The page's next link, or nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;
};
