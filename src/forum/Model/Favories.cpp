/*
 * Edits the list of marked threads in place. Adding, removing and updating look the thread up
 * first and end with changed() when they altered something; clearing saves at once instead.
 */
#include "forum/Model/Favories.h"

#include "forum/Model/BBSItem.h"

Favories *Favories::defaultFavories()
{
    static Favories *const store = new Favories;
    return store;
}

Favories::Favories()
    : BBSItemStore(QStringLiteral("favoriesList"))
{
}

void Favories::clear()
{
    items().clear();
    saveFavories();
}

void Favories::removeFavor(const BBSItem *item)
{
    const auto entry = entryForItem(item);
    if (!entry)
        return;
    items().removeOne(entry);
    changed();
}

void Favories::addFavor(const std::shared_ptr<BBSItem> &item)
{
    if (!item || isFavor(item))
        return;
    items().prepend(item);
    changed();
}

void Favories::updateFavor(const BBSItem *item)
{
    const auto entry = entryForItem(item);
    if (!entry)
        return;
    // The entry is changed where it stands, so an update does not move the thread to the front.
    entry->setMLastPageIndex(item->mLastPageIndex());
    entry->setMLastAccessURL(item->mLastAccessURL());
    entry->setMAccessNumber(item->mAccessNumber());
    entry->setMReplyNumber(item->mReplyNumber());
    entry->setMTotalPages(item->mTotalPages());
    changed();
}
