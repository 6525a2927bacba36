#pragma once

#include "forum/Model/BBSBase.h"

#include <QImage>
#include <QString>

#include <limits>
#include <memory>

class BBSPost;

// A thread as the forum lists it, with the reader's saved state of it (last page and URL, counts,
// scroll offset). Its identity is its urlString: two items stand for the same thread exactly
// when their URLs are equal texts. Kept in the favourite and history stores as keyed archives.
class BBSItem : public BBSBase {
    MOLAN_CODING_CLASS(BBSItem)
public:
    // The reply count of a thread whose page gave none (all bits set; archived as -1).
    static constexpr quint64 ReplyNumberUnknown = std::numeric_limits<quint64>::max();

    BBSItem() = default;
    ~BBSItem() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    bool isTopItem() const { return m_topItem; }
    // The URL at which the reader resumes the thread. Copies the saved reading state of the
    // thread's favourite entry (else its history entry) onto this item first.
    QString getHistoryUrl();
    QString description() const override;
    // A title and an author that are not empty, and a last-reply date (possibly empty).
    virtual bool isValid() const;
    // The author-only view of the thread; none in this class.
    virtual QString authorPostUrl() const { return QString(); }
    // Same thread: `other` must be of this item's class (or a subclass of it); then equal URLs,
    // or, when this item has no URL, equal titles.
    virtual bool isEqual(const BBSItem *other) const;
    bool isEqual(const std::shared_ptr<BBSItem> &other) const { return isEqual(other.get()); }
    // Pictures of the item; none in this class. `night` picks the theme of a loading placeholder.
    virtual QImage getThumbnail(bool night) { Q_UNUSED(night); return QImage(); }
    virtual QImage getPhoto(bool night) { Q_UNUSED(night); return QImage(); }

    QString title() const { return m_title; }
    // Stores the title with every "Android" replaced by "*".
    void setTitle(const QString &title);
    QString author() const { return m_author; }
    void setAuthor(const QString &author) { m_author = author; }
    QString authorid() const { return m_authorid; }
    void setAuthorid(const QString &authorid) { m_authorid = authorid; }
    QString authorLink() const { return m_authorLink; }
    void setAuthorLink(const QString &authorLink) { m_authorLink = authorLink; }
    QString mHeadDes() const { return m_mHeadDes; }
    void setMHeadDes(const QString &headDes) { m_mHeadDes = headDes; }
    QString postDateString() const { return m_postDateString; }
    void setPostDateString(const QString &date) { m_postDateString = date; }
    QString updateDateString() const { return m_updateDateString; }
    void setUpdateDateString(const QString &date) { m_updateDateString = date; }
    QString mLastAccessURL() const { return m_mLastAccessURL; }
    void setMLastAccessURL(const QString &url) { m_mLastAccessURL = url; }
    qint64 mLastPageIndex() const { return m_mLastPageIndex; }
    void setMLastPageIndex(qint64 page) { m_mLastPageIndex = page; }
    quint64 mAccessNumber() const { return m_mAccessNumber; }
    void setMAccessNumber(quint64 count) { m_mAccessNumber = count; }
    quint64 mReplyNumber() const { return m_mReplyNumber; }
    void setMReplyNumber(quint64 count) { m_mReplyNumber = count; }
    qint64 mLastScrollOffset() const { return m_mLastScrollOffset; }
    void setMLastScrollOffset(qint64 offset) { m_mLastScrollOffset = offset; }
    qint64 mTotalPages() const { return m_mTotalPages; }
    void setMTotalPages(qint64 pages) { m_mTotalPages = pages; }
    QString categoryID() const { return m_categoryID; }
    void setCategoryID(const QString &id) { m_categoryID = id; }
    QString threadID() const { return m_threadID; }
    void setThreadID(const QString &id) { m_threadID = id; }
    bool topItem() const { return m_topItem; }
    void setTopItem(bool topItem) { m_topItem = topItem; }
    QString detail() const { return m_detail; }
    void setDetail(const QString &detail) { m_detail = detail; }
    QString thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QString &thumbnail) { m_thumbnail = thumbnail; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    bool unread() const { return m_unread; }
    void setUnread(bool unread) { m_unread = unread; }
    // The starter's post, set by the reader after a page load; never archived.
    std::shared_ptr<BBSPost> mainPoster() const { return m_mainPoster; }
    void setMainPoster(const std::shared_ptr<BBSPost> &post) { m_mainPoster = post; }

protected:
    // Whether `other` is of this item's class or a subclass of it; each subclass that compares
    // answers for its own class.
    virtual bool isKindOfReceiverClass(const BBSItem &other) const;

private:
    QString m_title;
    QString m_author;
    QString m_authorid;
    QString m_authorLink;
    QString m_mHeadDes;
    QString m_postDateString;
    QString m_updateDateString;
    QString m_mLastAccessURL;
    qint64 m_mLastPageIndex = 1;
    quint64 m_mAccessNumber = 0;
    quint64 m_mReplyNumber = ReplyNumberUnknown;
    qint64 m_mLastScrollOffset = 0;
    qint64 m_mTotalPages = 0;
    QString m_categoryID;
    QString m_threadID;
    bool m_topItem = false;
    QString m_detail;
    QString m_thumbnail;
    QString m_content;
    bool m_unread = false;
    std::shared_ptr<BBSPost> m_mainPoster;
};
