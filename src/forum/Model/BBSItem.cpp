/*
 * Archives a thread record, restores its saved reading state and decides when two records mean the
 * same thread. Both archive methods run the BBSBase part first and share their key texts, so a
 * field added to one belongs in the other too. Resuming asks the favourite store, then the history
 * store, and copies the entry found over the item's own state. Comparison runs the virtual class
 * test before it looks at URLs or titles.
 */
#include "forum/Model/BBSItem.h"

#include "forum/Model/BBSPost.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"

namespace {

// The match is case-sensitive: "Android 12" becomes "* 12", while "android" stays. Null is passed
// through as null, and the copy is needed because replace() edits its string in place.
QString withoutAndroid(const QString &text)
{
    if (text.isNull())
        return text;
    QString copy = text;
    return copy.replace(QStringLiteral("Android"), QStringLiteral("*"));
}

} // namespace

void BBSItem::encodeWithCoder(KeyedArchiver &coder) const
{
    BBSBase::encodeWithCoder(coder);
    coder.encodeObject(m_title, QStringLiteral("title"));
    coder.encodeObject(m_author, QStringLiteral("author"));
    coder.encodeObject(m_authorid, QStringLiteral("authorid"));
    coder.encodeObject(m_authorLink, QStringLiteral("authorLink"));
    coder.encodeObject(m_postDateString, QStringLiteral("postDateString"));
    coder.encodeObject(m_updateDateString, QStringLiteral("updateDateString"));
    coder.encodeInt64(static_cast<qint64>(m_mAccessNumber), QStringLiteral("mAccessNumber"));
    coder.encodeInt64(static_cast<qint64>(m_mReplyNumber), QStringLiteral("mReplyNumber"));
    coder.encodeInteger(m_mLastPageIndex, QStringLiteral("mLastPageIndex"));
    coder.encodeObject(m_mHeadDes, QStringLiteral("mHeadDes"));
    coder.encodeObject(m_mLastAccessURL, QStringLiteral("mLastAccessURL"));
    coder.encodeInteger(m_mLastScrollOffset, QStringLiteral("mLastScrollOffset"));
    coder.encodeInteger(m_mTotalPages, QStringLiteral("mTotalPages"));
    coder.encodeObject(m_threadID, QStringLiteral("threadID"));
    coder.encodeObject(m_categoryID, QStringLiteral("categoryID"));
    coder.encodeBool(m_topItem, QStringLiteral("topItem"));
    coder.encodeObject(m_detail, QStringLiteral("detail"));
    coder.encodeObject(m_thumbnail, QStringLiteral("thumbnail"));
    coder.encodeObject(m_content, QStringLiteral("content"));
    coder.encodeBool(m_unread, QStringLiteral("unread"));
}

void BBSItem::initWithCoder(KeyedUnarchiver &coder)
{
    BBSBase::initWithCoder(coder);
    // Goes through the setter rather than the field, so a title archived with the replaced word in
    // it is masked on loading too.
    setTitle(coder.decodeStringForKey(QStringLiteral("title")));
    m_author = coder.decodeStringForKey(QStringLiteral("author"));
    // Keys tested with containsValueForKey may be absent from an archive; the field then keeps the
    // value it had before decoding, on a new item its default.
    if (coder.containsValueForKey(QStringLiteral("authorid")))
        m_authorid = coder.decodeStringForKey(QStringLiteral("authorid"));
    m_authorLink = coder.decodeStringForKey(QStringLiteral("authorLink"));
    m_postDateString = coder.decodeStringForKey(QStringLiteral("postDateString"));
    m_updateDateString = coder.decodeStringForKey(QStringLiteral("updateDateString"));
    m_mAccessNumber = static_cast<quint64>(coder.decodeInt64ForKey(QStringLiteral("mAccessNumber")));
    // The cast undoes the one made in encoding: an archived -1 wraps to the largest quint64, which
    // is ReplyNumberUnknown again.
    m_mReplyNumber = static_cast<quint64>(coder.decodeInt64ForKey(QStringLiteral("mReplyNumber")));
    m_mLastPageIndex = coder.decodeIntegerForKey(QStringLiteral("mLastPageIndex"));
    m_mHeadDes = coder.decodeStringForKey(QStringLiteral("mHeadDes"));
    m_mLastAccessURL = coder.decodeStringForKey(QStringLiteral("mLastAccessURL"));
    m_mLastScrollOffset = coder.decodeIntegerForKey(QStringLiteral("mLastScrollOffset"));
    m_mTotalPages = coder.decodeIntegerForKey(QStringLiteral("mTotalPages"));
    if (coder.containsValueForKey(QStringLiteral("threadID")))
        m_threadID = coder.decodeStringForKey(QStringLiteral("threadID"));
    if (coder.containsValueForKey(QStringLiteral("categoryID")))
        m_categoryID = coder.decodeStringForKey(QStringLiteral("categoryID"));
    if (coder.containsValueForKey(QStringLiteral("topItem")))
        m_topItem = coder.decodeBoolForKey(QStringLiteral("topItem"));
    if (coder.containsValueForKey(QStringLiteral("detail")))
        m_detail = coder.decodeStringForKey(QStringLiteral("detail"));
    if (coder.containsValueForKey(QStringLiteral("thumbnail")))
        m_thumbnail = coder.decodeStringForKey(QStringLiteral("thumbnail"));
    if (coder.containsValueForKey(QStringLiteral("content")))
        m_content = coder.decodeStringForKey(QStringLiteral("content"));
    if (coder.containsValueForKey(QStringLiteral("unread")))
        m_unread = coder.decodeBoolForKey(QStringLiteral("unread"));
}

void BBSItem::setTitle(const QString &title)
{
    m_title = withoutAndroid(title);
}

// With page 3 saved in the favourites and page 7 in the history, the item takes page 3. The call
// changes the item, so page, offset, counts and author set on it earlier are lost when an entry is
// found; without one they stay, and the item's own last URL is returned.
QString BBSItem::getHistoryUrl()
{
    // A favourite entry wins over a history entry of the same thread.
    auto saved = Favories::defaultFavories()->entryForItem(this);
    if (!saved)
        saved = History::defaultHistory()->entryForItem(this);
    // The item may itself be the stored entry, in which case there is nothing to copy.
    if (saved && saved.get() != this) {
        m_mLastPageIndex = saved->mLastPageIndex();
        m_mLastScrollOffset = saved->mLastScrollOffset();
        m_mLastAccessURL = saved->mLastAccessURL();
        m_mAccessNumber = saved->mAccessNumber();
        m_mReplyNumber = saved->mReplyNumber();
        m_author = saved->author();
    }
    return m_mLastAccessURL;
}

QString BBSItem::description() const
{
    return BBSBase::description()
        + QStringLiteral("title:%1\nauthor:%2\nauthorLink:%3\npostDateString:%4\nupdateDateString:%5\n")
              .arg(m_title, m_author, m_authorLink, m_postDateString, m_updateDateString);
}

bool BBSItem::isValid() const
{
    // The date is tested for null, not emptiness: a date parsed as "" passes, one that was never
    // set does not.
    return !m_title.isEmpty() && !m_author.isEmpty() && !m_updateDateString.isNull();
}

bool BBSItem::isKindOfReceiverClass(const BBSItem &other) const
{
    Q_UNUSED(other);
    return true;
}

// The receiver chooses the class test, so the order can matter: a plain item may equal a news item
// with the same URL, while the news item rejects the plain one.
bool BBSItem::isEqual(const BBSItem *other) const
{
    if (!other || !isKindOfReceiverClass(*other))
        return false;
    // Needed before the text tests, so that an item with neither URL nor title still equals
    // itself.
    if (other == this)
        return true;
    // Once this item has a URL, titles no longer count: equal titles do not help if the other URL
    // is null or different.
    if (!urlString().isNull())
        return !other->urlString().isNull() && other->urlString() == urlString();
    return !other->title().isNull() && other->title() == m_title;
}
