#pragma once

#include <QString>

// What the user page sets on the parser of each of its thread channels (the first page's address,
// the filter and the channel's group), and the paging the parser reads back from an answer.
class morlanUserCentreListState {
public:
    // The first page's address that later pages extend.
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
    QString m_baseUrl;
    qint64 m_filter = 0;
    qint64 m_group = 0;
    qint32 m_total = 0;
    qint32 m_page = 0;
};
