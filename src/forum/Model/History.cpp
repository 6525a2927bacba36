/*
 * Maintains the bounded list of read threads. New reading goes to the front and trimToLimit cuts
 * at the back, so what falls out was read longest ago. The limit comes from getEntryCount, which
 * turns the settings' choice into a number of threads.
 */
#include "forum/Model/History.h"

#include "forum/Model/BBSItem.h"
#include "platform/NotificationCenter.h"

#include <utility>

History *History::defaultHistory()
{
    static History *const store = new History;
    return store;
}

History::History()
    : BBSItemStore(QStringLiteral("historyList"))
{
    if (trimToLimit())
        changed();
}

void History::setHistoryEntry(qint64 historyEntry)
{
    // The flag and the choice must both be set before trimToLimit runs, because getEntryCount
    // reads them; hadLimit keeps the flag's earlier value.
    const bool hadLimit = std::exchange(m_historyEntryKnown, true);
    m_historyEntry = historyEntry;
    if (!trimToLimit())
        return;
    changed();
    // The first limit only tidies what was loaded; a changed one is news to the screens.
    if (hadLimit)
        postChanged();
}

void History::clear()
{
    items().clear();
    saveHistory();
    postChanged();
}

qint64 History::getEntryCount() const
{
    if (!m_historyEntryKnown)
        return kLargestEntryCount;
    switch (m_historyEntry) {
    case 1:
        return 200;
    case 2:
    case 3:
        return kLargestEntryCount;
    // Choice 0 and any number not listed above give 100.
    default:
        return 100;
    }
}

std::shared_ptr<BBSItem> History::getLastItem() const
{
    return list().isEmpty() ? nullptr : list().first();
}

void History::addHistory(const std::shared_ptr<BBSItem> &item)
{
    if (!item)
        return;
    // entry holds its own reference, so the thread survives being taken out of the list before it
    // is put back in front.
    if (const auto entry = entryForItem(item.get())) {
        // The stored entry keeps its title, author and scroll offset; it takes the new reading state.
        items().removeIf([&entry](const std::shared_ptr<BBSItem> &other) { return entry->isEqual(other); });
        entry->setMLastPageIndex(item->mLastPageIndex());
        entry->setMLastAccessURL(item->mLastAccessURL());
        entry->setMAccessNumber(item->mAccessNumber());
        entry->setMReplyNumber(item->mReplyNumber());
        entry->setMTotalPages(item->mTotalPages());
        items().prepend(entry);
    } else {
        items().prepend(item);
        // Only a new thread can lengthen the list, so only this branch trims.
        trimToLimit();
    }
    changed();
    postChanged();
}

bool History::trimToLimit()
{
    const qint64 limit = getEntryCount();
    if (items().size() <= limit)
        return false;
    items().resize(limit);
    return true;
}

void History::postChanged()
{
    NotificationCenter::defaultCenter().postNotification(changedNotificationName());
}
