#pragma once

#include "BBSTopicParser.h"

// The logged-in user's collection page of the forum server ("/my_collect.jsp").
class morlanUserCollectTopicParser : public BBSTopicParser {
    MOLAN_PARSER_CLASS(morlanUserCollectTopicParser)
public:
    morlanUserCollectTopicParser() = default;
    ~morlanUserCollectTopicParser() override = default;

    // The collected threads, possibly none.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The page's next link, or nil.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // Set by callers as for the user-centre API parser; this page does not need them.
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    qint64 filter() const { return m_filter; }
    void setFilter(qint64 filter) { m_filter = filter; }
    qint64 group() const { return m_group; }
    void setGroup(qint64 group) { m_group = group; }
    qint32 total() const { return m_total; }
    qint32 page() const { return m_page; }

private:
    QString m_baseUrl;
    qint64 m_filter = 0;
    qint64 m_group = 0;
    qint32 m_total = 0;
    qint32 m_page = 0;
};
