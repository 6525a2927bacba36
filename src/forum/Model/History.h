#pragma once

#include "forum/Model/BBSItemStore.h"

// The threads the user read, most recently read first, kept under the user-defaults key
// "historyList". It holds at most getEntryCount() threads and shrinks at once when the limit is
// lowered. The limit is the settings' choice, handed in by the settings (this store sits below
// them); until they hand it in, the largest limit a choice gives holds from the moment the store
// is made, so the list is bounded from the start and loses nothing any choice would keep. Every
// change is announced with "HistoryBBSItemChanged" (no object).
class History : public BBSItemStore {
    Q_OBJECT
public:
    static History *defaultHistory();

    // Archives the list into "historyList" and writes the defaults out.
    void saveHistory() { saveNow(); }
    // Removes every entry and saves.
    void clear();
    // The largest limit a choice gives.
    static constexpr qint64 kLargestEntryCount = 500;

    // The limit chosen in the settings: 100, 200 or 500 threads; the largest until the settings
    // have handed in their choice.
    qint64 getEntryCount() const;
    // The settings' choice of limit (0, 1, 2 or 3); the list shrinks at once to a lower limit,
    // and says so once it had a limit before.
    void setHistoryEntry(qint64 historyEntry);
    // The thread read last, or null.
    std::shared_ptr<BBSItem> getLastItem() const;
    // Moves the thread's entry to the front with the item's reading state (page, URL, counts,
    // page count), or puts the item itself at the front when the thread is new.
    void addHistory(const std::shared_ptr<BBSItem> &item);

    // The notification posted after the list changed.
    static QString changedNotificationName() { return QStringLiteral("HistoryBBSItemChanged"); }

private:
    History();
    // Drops the oldest entries past the limit; answers whether any went.
    bool trimToLimit();
    void postChanged();

    qint64 m_historyEntry = 0;
    bool m_historyEntryKnown = false;   // the settings have handed in their choice
};
