/*
 * Builds, compares and archives the tabs that a board lists. The shorter builders pass empty texts
 * to the one with three values, and isEqual never matches on such empty texts. The reference to
 * the owning board is not set here: BBSTopic assigns it whenever it takes a tab into a list.
 */
#include "forum/Model/BBSTopicSub.h"

#include "forum/Model/BBSRecordText.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

std::shared_ptr<BBSTopicSub> BBSTopicSub::initWithValueLinkIndex(const QString &name, const QString &link,
                                                                 const QString &index)
{
    auto sub = std::make_shared<BBSTopicSub>();
    sub->m_name = name;
    sub->m_link = link;
    sub->m_index = index;
    return sub;
}

std::shared_ptr<BBSTopicSub> BBSTopicSub::initWithValueLink(const QString &name, const QString &link)
{
    return initWithValueLinkIndex(name, link, QStringLiteral(""));
}

std::shared_ptr<BBSTopicSub> BBSTopicSub::initWithValueIndex(const QString &name, const QString &index)
{
    return initWithValueLinkIndex(name, QStringLiteral(""), index);
}

std::shared_ptr<BBSTopicSub> BBSTopicSub::initWithValue(const QString &name)
{
    return initWithValueLinkIndex(name, QStringLiteral(""), QStringLiteral(""));
}

bool BBSTopicSub::isEqual(const std::shared_ptr<const BBSTopicSub> &other) const
{
    if (!other)
        return false;
    if (other.get() == this)
        return true;
    // One shared text is enough, whatever the others say: tabs named "Hot" and "New" that both
    // have index "1" are equal.
    return BBSRecordText::identifies(m_name, other->m_name) || BBSRecordText::identifies(m_index, other->m_index)
        || BBSRecordText::identifies(m_link, other->m_link);
}

void BBSTopicSub::encodeWithCoder(KeyedArchiver &coder) const
{
    // The owning board is left out of the archive; it is set again when a board takes the decoded
    // tab.
    coder.encodeObject(m_name, QStringLiteral("name"));
    coder.encodeObject(m_link, QStringLiteral("link"));
    coder.encodeObject(m_index, QStringLiteral("index"));
    coder.encodeBool(m_isSelected, QStringLiteral("isSelected"));
}

void BBSTopicSub::initWithCoder(KeyedUnarchiver &coder)
{
    m_name = coder.decodeStringForKey(QStringLiteral("name"));
    m_link = coder.decodeStringForKey(QStringLiteral("link"));
    m_index = coder.decodeStringForKey(QStringLiteral("index"));
    m_isSelected = coder.decodeBoolForKey(QStringLiteral("isSelected"));
}
