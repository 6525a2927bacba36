/*
 * Adds the message fields to the thread archive and limits comparison to other messages.
 */
#include "forum/Model/BBSMsgItem.h"

void BBSMsgItem::encodeWithCoder(KeyedArchiver &coder) const
{
    // Base and subclass write to the same coder, so a key added here must not reuse a BBSItem or
    // BBSBase name such as "author" or "content".
    BBSItem::encodeWithCoder(coder);
    coder.encodeObject(m_otherAuthor, QStringLiteral("otherAuthor"));
    coder.encodeObject(m_othreAuthorid, QStringLiteral("othreAuthorid"));
    coder.encodeInteger(m_type, QStringLiteral("type"));
    coder.encodeObject(m_otherAuthorImg, QStringLiteral("otherAuthorImg"));
    coder.encodeBool(m_toOther, QStringLiteral("toOther"));
}

void BBSMsgItem::initWithCoder(KeyedUnarchiver &coder)
{
    BBSItem::initWithCoder(coder);
    m_otherAuthor = coder.decodeStringForKey(QStringLiteral("otherAuthor"));
    // The spelling of this key is part of the archive format; changing it would leave ids already
    // saved unread.
    m_othreAuthorid = coder.decodeStringForKey(QStringLiteral("othreAuthorid"));
    m_type = coder.decodeIntegerForKey(QStringLiteral("type"));
    if (coder.containsValueForKey(QStringLiteral("otherAuthorImg")))
        m_otherAuthorImg = coder.decodeStringForKey(QStringLiteral("otherAuthorImg"));
    if (coder.containsValueForKey(QStringLiteral("toOther")))
        m_toOther = coder.decodeBoolForKey(QStringLiteral("toOther"));
}

bool BBSMsgItem::isKindOfReceiverClass(const BBSItem &other) const
{
    // The cast yields null for an item that is not a message, so isEqual then fails even when the
    // URLs match.
    return dynamic_cast<const BBSMsgItem *>(&other) != nullptr;
}
