#pragma once

#include <memory>

class BBSItem;

// What the application delegate asks of the thread reader in the detail pane when a screen opens
// a thread: take the item, go back to the first page, and start loading. The reader adopts it.
class ThreadReaderEntry {
public:
    virtual ~ThreadReaderEntry() = default;

    virtual void setMBBSItem(std::shared_ptr<BBSItem> item) = 0;
    virtual void reSetLoadPage() = 0;
    virtual void startParseBBS() = 0;
    // The window is about to be shown for the first time: start now the page the reader meant to
    // load on the next turn of the event loop.
    virtual void loadScheduledPageNow() {}
};
