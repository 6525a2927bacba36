/*
 * Builds, compares, merges and archives boards, and keeps the link between a board and its tabs
 * consistent. The static builders funnel into the one with six values. Both tab lists change
 * through replaceSubs, which releases the old tabs and points the new ones at this board; copy,
 * updata and initWithCoder go through the same setters. Tab objects are shared and not cloned, so
 * handing a list to another board moves the tabs' back reference there.
 */
#include "forum/Model/BBSTopic.h"

#include "forum/Model/BBSRecordText.h"
#include "forum/Model/BBSTopicSub.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

// Makes an absent text visible in description, where it would otherwise look the same as an empty
// one.
QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

} // namespace

BBSTopic::~BBSTopic() = default;

std::shared_ptr<BBSTopic> BBSTopic::initWithValueLinkIndexFavorSectionidSectionDes(const QString &name,
                                                                                   const QString &link,
                                                                                   const QString &index, bool favor,
                                                                                   const QString &sectionid,
                                                                                   const QString &sectionDes)
{
    // The board is created inside a shared_ptr because replaceSubs needs weak_from_this to give
    // tabs their owner.
    auto topic = std::make_shared<BBSTopic>();
    topic->m_name = name;
    topic->m_link = link;
    topic->m_index = index;
    topic->m_favor = favor;
    topic->m_sectionid = sectionid;
    topic->m_sectionDes = sectionDes;
    return topic;
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValueLinkIndexFavor(const QString &name, const QString &link,
                                                                const QString &index, bool favor)
{
    return initWithValueLinkIndexFavorSectionidSectionDes(name, link, index, favor, QString(), QString());
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValueLinkIndex(const QString &name, const QString &link,
                                                           const QString &index)
{
    return initWithValueLinkIndexFavor(name, link, index, false);
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValueLink(const QString &name, const QString &link)
{
    return initWithValueLinkIndex(name, link, QStringLiteral(""));
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValueIndex(const QString &name, const QString &index)
{
    return initWithValueLinkIndex(name, QStringLiteral(""), index);
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValueIndexSectionidSectionDesLink(const QString &name,
                                                                             const QString &index,
                                                                             const QString &sectionid,
                                                                             const QString &sectionDes,
                                                                             const QString &link)
{
    return initWithValueLinkIndexFavorSectionidSectionDes(name, link, index, false, sectionid, sectionDes);
}

std::shared_ptr<BBSTopic> BBSTopic::initWithValue(const QString &name)
{
    return initWithValueLinkIndex(name, QStringLiteral(""), QStringLiteral(""));
}

std::shared_ptr<BBSTopic> BBSTopic::copy() const
{
    auto topic = initWithValueLinkIndexFavorSectionidSectionDes(m_name, m_link, m_index, m_favor, m_sectionid,
                                                                m_sectionDes);
    topic->m_desc = m_desc;
    // The setters are used here, not plain assignment, so the shared tabs name the copy as their
    // board. This board still lists them, but their mBeTopic no longer answers it.
    topic->setMSections(m_sections);
    topic->setThreadTypes(m_threadTypes);
    return topic;
}

bool BBSTopic::isEqual(const std::shared_ptr<const BBSTopic> &other) const
{
    if (!other)
        return false;
    if (other.get() == this)
        return true;
    // One match is enough: boards with the same link are equal even if their indexes differ.
    if (BBSRecordText::identifies(m_link, other->m_link) || BBSRecordText::identifies(m_index, other->m_index))
        return true;
    // An index on either side rules out the comparison by name: index "5" against an empty index
    // is unequal even when both are called "News".
    if (!m_index.isEmpty() || !other->m_index.isEmpty())
        return false;
    // Reached when neither board has an index; differing links do not prevent a match by name
    // here.
    return BBSRecordText::equalTexts(m_name, other->m_name);
}

void BBSTopic::updata(const std::shared_ptr<BBSTopic> &other)
{
    // A null source leaves the board as it is.
    if (!other || other.get() == this)
        return;
    m_index = other->m_index;
    m_name = other->m_name;
    m_desc = other->m_desc;
    m_link = other->m_link;
    // The other board keeps its lists, but tabs newly taken over from it now point to this board.
    setMSections(other->m_sections);
    setThreadTypes(other->m_threadTypes);
}

void BBSTopic::updateParant(const std::shared_ptr<BBSTopic> &board, const Subs &sections)
{
    // Null entries are skipped; a null board detaches the tabs.
    for (const auto &sub : sections) {
        if (sub)
            sub->setMBeTopic(board);
    }
}

QString BBSTopic::description() const
{
    // The texts go into one arg call, which fills the places in a single pass, so a name
    // containing "%2" is printed as it stands.
    return QStringLiteral("<BBSTopic: %1> name:%2,index:%3,link:%4,desc:%5")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16), orNull(m_name), orNull(m_index), orNull(m_link),
             orNull(m_desc));
}

void BBSTopic::replaceSubs(Subs &held, const Subs &sections)
{
    // Lists compare by pointer, entry by entry, so equal-looking but distinct tabs count as a
    // change. With the same tabs nothing is touched, so tabs that a copy has taken over are not
    // claimed back by setting the same list again.
    if (held == sections)
        return;
    // A tab points to the board that took it last: only tabs still pointing here let go.
    for (const auto &sub : held) {
        if (sub && sub->mBeTopic().get() == this)
            sub->setMBeTopic(nullptr);
    }
    // This must follow the release above: a tab in both lists is first cleared and then given this
    // board again. In the reverse order it would end up with no board.
    held = sections;
    // If no shared_ptr holds this board, the lock gives null and the new tabs are left without a
    // board.
    updateParant(weak_from_this().lock(), held);
}

void BBSTopic::setMSections(const Subs &sections)
{
    replaceSubs(m_sections, sections);
}

void BBSTopic::setThreadTypes(const Subs &threadTypes)
{
    replaceSubs(m_threadTypes, threadTypes);
}

void BBSTopic::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_name, QStringLiteral("name"));
    coder.encodeObject(m_link, QStringLiteral("link"));
    coder.encodeBool(m_favor, QStringLiteral("favor"));
    coder.encodeObject(m_index, QStringLiteral("index"));
    coder.encodeObject(m_desc, QStringLiteral("desc"));
    // The tabs are archived without their back reference, which initWithCoder restores by reading
    // them in through the setters.
    coder.encodeObjects(m_sections, QStringLiteral("mSections"));
    coder.encodeObjects(m_threadTypes, QStringLiteral("threadTypes"));
    coder.encodeObject(m_sectionid, QStringLiteral("sectionid"));
    coder.encodeObject(m_sectionDes, QStringLiteral("sectionDes"));
}

void BBSTopic::initWithCoder(KeyedUnarchiver &coder)
{
    m_name = coder.decodeStringForKey(QStringLiteral("name"));
    m_link = coder.decodeStringForKey(QStringLiteral("link"));
    m_favor = coder.decodeBoolForKey(QStringLiteral("favor"));
    m_index = coder.decodeStringForKey(QStringLiteral("index"));
    m_desc = coder.decodeStringForKey(QStringLiteral("desc"));
    // Boards archived before these keys existed read without them.
    if (coder.containsValueForKey(QStringLiteral("mSections")))
        setMSections(coder.decodeObjectsForKey<BBSTopicSub>(QStringLiteral("mSections")));
    if (coder.containsValueForKey(QStringLiteral("threadTypes")))
        setThreadTypes(coder.decodeObjectsForKey<BBSTopicSub>(QStringLiteral("threadTypes")));
    if (coder.containsValueForKey(QStringLiteral("sectionid")))
        m_sectionid = coder.decodeStringForKey(QStringLiteral("sectionid"));
    if (coder.containsValueForKey(QStringLiteral("sectionDes")))
        m_sectionDes = coder.decodeStringForKey(QStringLiteral("sectionDes"));
}
