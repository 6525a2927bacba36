#pragma once

#include "platform/Coding.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QByteArray>
#include <QString>

// One post of a thread page: who wrote it, when, and its body as HTML. The body and the local
// postID are not archived.
class BBSPost : public Coding {
    MOLAN_CODING_CLASS(BBSPost)
public:
    // A post with a fresh UUID as its postID.
    BBSPost();
    ~BBSPost() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // The body as plain text of at most 102 characters (99 and "..." when longer than 100);
    // null when there is no body.
    QString contentText() const;
    // The body's UTF-8 bytes; null when there is no body.
    QByteArray contentData() const;
    // "[quote]…[/quote]" around contentText.
    QString referContent() const;
    // A post needs its poster's name.
    bool isValid() const { return !m_rpUserName.isNull(); }

    bool isRoot() const { return m_bRootWirter; }
    bool bRootWirter() const { return m_bRootWirter; }
    void setBRootWirter(bool root) { m_bRootWirter = root; }
    QString rpUserID() const { return m_rpUserID; }
    void setRpUserID(const QString &id) { m_rpUserID = id; }
    QString rpUserName() const { return m_rpUserName; }
    void setRpUserName(const QString &name) { m_rpUserName = name; }
    QString rpUserAccount() const { return m_rpUserAccount; }
    void setRpUserAccount(const QString &account) { m_rpUserAccount = account; }
    QString rpDateString() const { return m_rpDateString; }
    void setRpDateString(const QString &date) { m_rpDateString = date; }
    QString rpUserVCardImageUrl() const { return m_rpUserVCardImageUrl; }
    void setRpUserVCardImageUrl(const QString &url) { m_rpUserVCardImageUrl = url; }
    QString rpUserMainPageUrl() const { return m_rpUserMainPageUrl; }
    void setRpUserMainPageUrl(const QString &url) { m_rpUserMainPageUrl = url; }
    QString mContentString() const { return m_mContentString; }
    // Stores the body with every "Android" replaced by "*".
    void setMContentString(const QString &html);
    QString mFloor() const { return m_mFloor; }
    void setMFloor(const QString &floor) { m_mFloor = floor; }
    QString mReplyID() const { return m_mReplyID; }
    void setMReplyID(const QString &id) { m_mReplyID = id; }
    // The local identifier the reader tags the rendered post with.
    QString postID() const { return m_mPostID; }
    QString rpPostID() const { return m_rpPostID; }
    void setRpPostID(const QString &id) { m_rpPostID = id; }

private:
    bool m_bRootWirter = false;
    QString m_rpUserID;
    QString m_rpUserName;
    QString m_rpUserAccount;
    QString m_rpDateString;
    QString m_rpUserVCardImageUrl;
    QString m_rpUserMainPageUrl;
    QString m_mContentString;
    QString m_mFloor;
    QString m_mReplyID;
    QString m_mPostID;
    QString m_rpPostID;
};
