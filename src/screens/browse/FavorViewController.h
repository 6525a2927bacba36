#pragma once

#include "screens/browse/BBSPullRefreshTableViewController.h"

#include <QStringList>

#include <memory>

class BBSItem;
class BBSItemStore;
class ItemCell;
class MoreCell;
struct Notification;

// The bookmarks: the reading history or the favourite threads (Settings::favorOption 0 or 1),
// read straight from their shared stores. A click opens the thread in the reader pane; a row can
// be deleted (Delete key, or "删除" in its menu); the last row clears the whole list once the user
// confirms; an empty list says so. Any other favorOption is a third kind of list that a subclass
// fills through the search-item hooks (empty here).
class FavorViewController : public BBSPullRefreshTableViewController {
    Q_OBJECT
public:
    explicit FavorViewController(QObject *parent = nullptr);
    ~FavorViewController() override;

    QString navTitleViewText() override { return QStringLiteral("书签"); }
    QSize popPreferredContentSize() const override { return QSize(320, 660); }
    QSize contentSizeForViewInPopover() const { return QSize(320, 660); }
    bool showPullRefresh() override { return false; }
    int defaultTopSectionSelectedIndex() override;
    virtual QString itemCellClass() const { return QStringLiteral("ItemCell"); }
    virtual void configureCell(ItemCell *cell) { Q_UNUSED(cell); }
    virtual bool moreSearchItem() { return false; }
    virtual int searchItemCount() { return 0; }
    virtual bool isMoreItem(int row) { Q_UNUSED(row); return false; }
    virtual std::shared_ptr<BBSItem> searchItemAtIndex(int row) { Q_UNUSED(row); return nullptr; }

    // The table ends with the clear row.
    bool moreMessage();
    void didSelecteChannel(ChannelView *channelView, int index) override;
    void historyBBSItemChanged(const Notification &notification);
    // Keeps the chosen row on its thread wherever the reload puts it.
    void reloadData() override;
    // Asks, then clears the whole list on "确认".
    void clearHistory(QObject *sender = nullptr);
    bool willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item);
    // The store of the section shown, or nullptr for the third kind.
    BBSItemStore *currentStore() const;
    // What an empty list says in place of its rows: that it is empty, and for the favourites
    // how a thread gets there.
    virtual QString emptyListNote() const;

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int editingStyle,
                                                      const IndexPath &indexPath) override;

protected:
    void addObservers() override;
    void removeObservers() override;

private:
    bool isClearRow(int row);
    QList<std::shared_ptr<BBSItem>> currentList() const;

    QStringList m_shownUrls;   // the rows' threads as last laid out
};
