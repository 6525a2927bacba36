#pragma once

#include "forum/Model/BBSLink.h"

#include <QStringList>

// The forum's own paging record: any page of a thread is the URL of the page that was read with
// its page number ("-<n>.shtml") exchanged. Archived exactly as its base: neither the page URL
// nor the page ids are kept.
class morlanBBSLink : public BBSLink {
    MOLAN_CODING_CLASS(morlanBBSLink)
public:
    morlanBBSLink() = default;
    ~morlanBBSLink() override = default;

    bool canGetAnyPage() const override { return true; }
    // Null without a page URL or when the URL does not carry the current page as
    // "-<currentPage>.shtml".
    QString getPageLink(quint64 page) const override;

    // The URL of the page this record was parsed from.
    QString oldPageURL() const { return m_oldPageURL; }
    void setOldPageURL(const QString &url) { m_oldPageURL = url; }
    QStringList pageIds() const { return m_pageIds; }
    void setPageIds(const QStringList &ids) { m_pageIds = ids; }

private:
    QString m_oldPageURL;
    QStringList m_pageIds;
};
