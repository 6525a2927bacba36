#pragma once

// What the click-through tours of the whole app look for on screen.
#include "screens/reader/DetailViewController.h"
#include "platform/IndexPath.h"
#include "screens/browse/ItemCell.h"
#include "platform/TableView.h"
#include "screens/reader/VLWebView.h"

namespace TourTesting {

// The reader shows a thread page, rendered, with no load running.
inline bool readerShowsPage(DetailViewController *reader)
{
    return reader->htmlType() == ThreadViewController::HtmlThreadPage && reader->loadStatus() == ThreadViewController::LoadRendered
        && !reader->webView()->isLoading();
}

// The first thread row at or after `from` among the shown rows.
inline ItemCell *firstThreadRow(TableView *table, int from)
{
    for (int row = from; row < from + 8; ++row) {
        if (auto *cell = qobject_cast<ItemCell *>(table->cellForRowAtIndexPath(IndexPath(0, row))))
            return cell;
    }
    return nullptr;
}

} // namespace TourTesting
