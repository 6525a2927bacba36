#pragma once

#include "forum/Model/BBSBase.h"

#include <QList>
#include <QString>

#include <memory>

// The paging record of a parsed page: current and total page and the page URLs.
class BBSLink : public Coding {
    MOLAN_CODING_CLASS(BBSLink)
public:
    BBSLink() = default;
    ~BBSLink() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // Whether getPageLink can make the URL of any page; not in this class.
    virtual bool canGetAnyPage() const { return false; }
    // The URL of page `page` (counted from 1), or null when the record cannot make it.
    virtual QString getPageLink(quint64 page) const;

    qint64 currentPage() const { return m_currentPage; }
    void setCurrentPage(qint64 page) { m_currentPage = page; }
    qint64 totalPage() const { return m_totalPage; }
    void setTotalPage(qint64 pages) { m_totalPage = pages; }
    QString nextPageLink() const { return m_nextPageLink; }
    void setNextPageLink(const QString &url) { m_nextPageLink = url; }
    QString prevPageLink() const { return m_prevPageLink; }
    void setPrevPageLink(const QString &url) { m_prevPageLink = url; }
    QString firstPageLink() const { return m_firstPageLink; }
    void setFirstPageLink(const QString &url) { m_firstPageLink = url; }
    QString lastPageLink() const { return m_lastPageLink; }
    void setLastPageLink(const QString &url) { m_lastPageLink = url; }
    // One record per page, its label in otherDes; listed by the page chooser when the record
    // cannot make any page itself.
    QList<std::shared_ptr<BBSBase>> allPageLinks() const { return m_allPageLinks; }
    void setAllPageLinks(const QList<std::shared_ptr<BBSBase>> &links) { m_allPageLinks = links; }
    // Set by the reader: its view type is not the default one. Not archived.
    bool viewType() const { return m_viewType; }
    void setViewType(bool viewType) { m_viewType = viewType; }

private:
    qint64 m_currentPage = 0;
    qint64 m_totalPage = 0;
    QString m_nextPageLink;
    QString m_prevPageLink;
    QString m_firstPageLink;
    QString m_lastPageLink;
    QList<std::shared_ptr<BBSBase>> m_allPageLinks;
    bool m_viewType = false;
};
