#pragma once

#include "forum/Model/BBSItemStore.h"

// The threads the user marked, most recently added first, kept under the user-defaults key
// "favoriesList". Entries are matched by urlString.
class Favories : public BBSItemStore {
    Q_OBJECT
public:
    // The shared store, loaded on first use; lives for the process.
    static Favories *defaultFavories();

    // Archives the list into "favoriesList" and writes the defaults out.
    void saveFavories() { saveNow(); }
    // Removes every entry and saves.
    void clear();
    bool isFavor(const BBSItem *item) const { return entryForItem(item) != nullptr; }
    bool isFavor(const std::shared_ptr<BBSItem> &item) const { return isFavor(item.get()); }
    // Removes the first entry with the item's urlString.
    void removeFavor(const BBSItem *item);
    void removeFavor(const std::shared_ptr<BBSItem> &item) { removeFavor(item.get()); }
    // Puts the item itself at the front, unless the thread is a favourite already.
    void addFavor(const std::shared_ptr<BBSItem> &item);
    // Copies the reading state (page, URL, counts, page count) onto the thread's entry.
    void updateFavor(const BBSItem *item);
    void updateFavor(const std::shared_ptr<BBSItem> &item) { updateFavor(item.get()); }

private:
    Favories();
};
