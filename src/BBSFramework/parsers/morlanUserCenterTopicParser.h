#pragma once

#include "BBSTopicJSONParser.h"

// A user's threads or replies from the forum's user API ("bbs.ice.getUserArticleList",
// "bbs.ice.getUserReplyList"), or a collection in the API's collection format (group 2 or more).
class morlanUserCenterTopicParser : public BBSTopicJSONParser {
    MOLAN_PARSER_CLASS(morlanUserCenterTopicParser)
public:
    morlanUserCenterTopicParser() = default;
    ~morlanUserCenterTopicParser() override = default;

    // The threads, possibly none; nil unless the answer is a dictionary with a dictionary "data".
    // Also reads the paging (`total`, `page`) of the answer.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The page after `page` ("<base address>&page=<n>") while `page` is below `total`; else nil.
    // Asking again answers the same page.
    std::shared_ptr<BBSLink> getLinkInfo() override;

    // The first page's address that later pages extend; the page address (without a page number
    // of ours) when unset.
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    qint64 filter() const { return m_filter; }
    void setFilter(qint64 filter) { m_filter = filter; }
    // 0 threads, 1 replies, 2 or more the collection format.
    qint64 group() const { return m_group; }
    void setGroup(qint64 group) { m_group = group; }
    qint32 total() const { return m_total; }
    qint32 page() const { return m_page; }

protected:
    // The API answers in UTF-8, older ones in GBK: UTF-8 is tried first.
    bool readGBKJSONData(const QByteArray &data, const QString &declaredCharset) override;

private:
    // `total` and `page` from the answer's "data".
    void readPaging(const QVariantMap &data);
    QString pageBase() const;

    QString m_baseUrl;
    qint64 m_filter = 0;
    qint64 m_group = 0;
    qint32 m_total = 0;
    qint32 m_page = 0;
};
