#pragma once

#include "forum/Model/BBSItem.h"

// A private or system message of the user centre, shaped as a thread item: the user's own name
// and id in author and authorid, the text in content, its time in postDateString.
class BBSMsgItem : public BBSItem {
    MOLAN_CODING_CLASS(BBSMsgItem)
public:
    BBSMsgItem() = default;
    ~BBSMsgItem() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    QString otherAuthorImg() const { return m_otherAuthorImg; }
    void setOtherAuthorImg(const QString &url) { m_otherAuthorImg = url; }
    QString otherAuthor() const { return m_otherAuthor; }
    void setOtherAuthor(const QString &name) { m_otherAuthor = name; }
    QString othreAuthorid() const { return m_othreAuthorid; }
    void setOthreAuthorid(const QString &id) { m_othreAuthorid = id; }
    // 1 a message between users, 0 a system message.
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    bool toOther() const { return m_toOther; }
    void setToOther(bool toOther) { m_toOther = toOther; }

protected:
    bool isKindOfReceiverClass(const BBSItem &other) const override;

private:
    QString m_otherAuthorImg;
    QString m_otherAuthor;
    QString m_othreAuthorid;
    qint64 m_type = 0;
    bool m_toOther = false;
};
