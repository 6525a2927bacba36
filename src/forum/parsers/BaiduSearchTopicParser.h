#pragma once

#include "forum/parsers/BBSSearchParser.h"

// A general web search engine's result page restricted to the forum: result rows, the engine's
// error pages and its next page.
class BaiduSearchTopicParser : public BBSSearchParser {
    MOLAN_PARSER_CLASS(BaiduSearchTopicParser)
public:
    BaiduSearchTopicParser() = default;
    ~BaiduSearchTopicParser() override = default;

    // A new row of the class the results are made of (BBSItem here; a subclass may answer its own).
    virtual std::shared_ptr<BBSItem> BBSItemClass() const;

    // The results, possibly none; nil without a page body.
    std::optional<QList<std::shared_ptr<BBSItem>>> searchResultList() override;
    // The engine's message when it answered with its error page; else null.
    QString getErrorInfo() override;
    // The engine's next page, or nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // The site the search was restricted to; kept for the caller.
    QString searchSite() const { return m_searchSite; }
    void setSearchSite(const QString &site) { m_searchSite = site; }

private:
    QString m_searchSite;
};
