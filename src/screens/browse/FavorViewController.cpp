/*
 * Lists the threads of one of two shared stores and edits those stores directly. The favorOption
 * setting picks the store and is read afresh on each call, so changing it and reloading is enough
 * to switch lists. The one thing remembered between layouts is the URL of each row, refilled
 * whenever the table asks for its row count; reloadData uses it to find the chosen thread again.
 * With any other option the rows come from the search-item hooks instead.
 */
#include "screens/browse/FavorViewController.h"

#include "screens/shell/AppContext.h"
#include "forum/Model/BBSItem.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "screens/shell/EmptyListNote.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
// Makes the controller creatable by its class name, from static initialisation on.
const bool registered = [] {
    UiClassRegistry::registerViewController<FavorViewController>(QStringLiteral("FavorViewController"));
    return true;
}();
} // namespace

FavorViewController::FavorViewController(QObject *parent) : BBSPullRefreshTableViewController(parent)
{
    setTitle(QStringLiteral("书签"));
}

FavorViewController::~FavorViewController()
{
    // The history observer captures this, so it must be gone before the object is. Once the base
    // destructor runs, a virtual call no longer reaches this class's removeObservers.
    autoRemoveObservers();
}

int FavorViewController::defaultTopSectionSelectedIndex()
{
    Settings *settings = Settings::defaultSetting();
    // A stored option beyond the strip's items is reset to 0 and saved. With two items, a saved 2
    // becomes 0.
    if (settings->favorOption() < 0 || settings->favorOption() >= topSectionScrollViewItems().size())
        settings->setFavorOption(0);
    return settings->favorOption();
}

// Callers must handle nullptr, which means that the rows come from the search-item hooks.
BBSItemStore *FavorViewController::currentStore() const
{
    switch (Settings::defaultSetting()->favorOption()) {
    case 0: return History::defaultHistory();
    case 1: return Favories::defaultFavories();
    default: return nullptr;
    }
}

QList<std::shared_ptr<BBSItem>> FavorViewController::currentList() const
{
    BBSItemStore *store = currentStore();
    return store ? store->list() : QList<std::shared_ptr<BBSItem>>();
}

bool FavorViewController::moreMessage()
{
    if (currentStore())
        return !currentList().isEmpty();
    return moreSearchItem();
}

bool FavorViewController::isClearRow(int row)
{
    // The clear row sits just past the threads: with 3 threads it is row 3, and with none there is
    // no such row. This has to agree with the extra row counted in tableViewNumberOfRowsInSection.
    if (currentStore())
        return moreMessage() && row == currentList().size();
    return isMoreItem(row);
}

void FavorViewController::didSelecteChannel(ChannelView *, int index)
{
    // The strip's index is stored as it is, so the order of the strip's items must match the cases
    // in currentStore.
    Settings::defaultSetting()->setFavorOption(index);
    reloadData();
}

void FavorViewController::historyBBSItemChanged(const Notification &)
{
    reloadData();
}

void FavorViewController::reloadData()
{
    // The row chosen stays chosen where its thread went, so that Delete removes it, as the
    // clear-all alert says: a row clicked is read, which moves its thread to the top of the
    // history and reloads the table, and so does every appearance of the screen.
    TableView *table = tableView();
    // Must be read before the base reload, while m_shownUrls still describes the old rows. The
    // clear row has no entry there, so it is not chosen again.
    const int row = table && table->currentIndexPath().isValid() ? table->currentIndexPath().row : -1;
    const QString chosen = row >= 0 && row < m_shownUrls.size() ? m_shownUrls.at(row) : QString();
    BBSPullRefreshTableViewController::reloadData();
    // Relies on the reload having refilled m_shownUrls through the row count. A thread that moved
    // from row 4 to the top is found at 0; one that left the list gives -1 and nothing is chosen.
    const int now = chosen.isEmpty() ? -1 : int(m_shownUrls.indexOf(chosen));
    if (table && now >= 0)
        table->setCurrentIndexPath(IndexPath(0, now));
    EmptyListNote::update(table, emptyListNote());
}

QString FavorViewController::emptyListNote() const
{
    switch (Settings::defaultSetting()->favorOption()) {
    case 0: return QStringLiteral("还没有看过的帖子");
    case 1: return QStringLiteral("还没有收藏的帖子，读帖时在菜单中收藏");
    default: return QString();
    }
}

void FavorViewController::addObservers()
{
    BBSPullRefreshTableViewController::addObservers();
    NotificationCenter::defaultCenter().addObserver(this, History::changedNotificationName(),
                                                    [this](const Notification &n) { historyBBSItemChanged(n); });
}

void FavorViewController::removeObservers()
{
    BBSPullRefreshTableViewController::removeObservers();
    NotificationCenter::defaultCenter().removeObserver(this, History::changedNotificationName());
}

bool FavorViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    return AppContext::presentThread(item);
}

void FavorViewController::clearHistory(QObject *)
{
    // Held across the alert, so the list cleared is the one the message named, even if the option
    // changes meanwhile.
    BBSItemStore *store = currentStore();
    if (!store || store->list().isEmpty())
        return;
    const bool history = Settings::defaultSetting()->favorOption() == 0;
    const QString what = history ? QStringLiteral("历史记录") : QStringLiteral("收藏");
    // On a desktop a row goes by its context menu or the Delete key (no swipe).
    const QString message = QStringLiteral("你确定要删除所有%1吗？如果只删除部分，请在指定的项目上点右键并选“删除”，"
                                           "或选中该项目后按 Delete 键，删除对应的记录！")
                                .arg(what);
    // The controller can be destroyed while the alert waits for its answer.
    QPointer<FavorViewController> guard(this);
    // "取消" is the alert's cancel button, which Esc presses: with "确认" there, Esc (the key that
    // backs out everywhere) emptied the whole list. Only "确认" clears.
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), message, QStringLiteral("取消"),
                                                      QStringLiteral("确认"));
    // 1 stands for the second button, "确认"; any other answer leaves the list alone.
    if (answer != 1 || !guard)
        return;
    if (store == History::defaultHistory())
        History::defaultHistory()->clear();
    else
        Favories::defaultFavories()->clear();
    reloadData();
}

int FavorViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // The threads in the order the table lays them out, until its next layout.
    m_shownUrls.clear();
    if (currentStore()) {
        const auto list = currentList();
        // A null item still adds an empty string, so that the indexes here stay equal to the row
        // numbers.
        for (const auto &item : list)
            m_shownUrls << (item ? item->urlString() : QString());
        // 3 threads make 4 rows; an empty list makes none, which leaves the place to the empty
        // note.
        return static_cast<int>(list.size()) + (list.isEmpty() ? 0 : 1);
    }
    return searchItemCount() + (moreSearchItem() ? 1 : 0);
}

int FavorViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return ItemCell::RowHeight;
}

TableViewCell *FavorViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Tested first because the clear row has no thread behind it.
    if (isClearRow(indexPath.row)) {
        MoreCell *cell = MoreCell::dequeue(tableView);
        if (!cell)
            return nullptr;
        const int option = Settings::defaultSetting()->favorOption();
        if (cell->textLabel())
            cell->textLabel()->setText(option == 0   ? QStringLiteral("清除历史记录")
                                       : option == 1 ? QStringLiteral("清除所有收藏")
                                                     : QStringLiteral("更多内容"));
        cell->updateBackground();
        return cell;
    }
    ItemCell *cell = ItemCell::dequeue(tableView, itemCellClass(), [this](ItemCell *made) { configureCell(made); });
    if (!cell)
        return nullptr;
    // value() gives a null item for a row past the end, where at() would not allow it.
    cell->showAtRow(currentStore() ? currentList().value(indexPath.row) : searchItemAtIndex(indexPath.row),
                    indexPath.row);
    return cell;
}

void FavorViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!currentStore())
        return;
    if (isClearRow(indexPath.row)) {
        QPointer<FavorViewController> guard(this);
        // Asked on the next turn, out of the click's own handling.
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->clearHistory();
        });
        return;
    }
    // A copy, so the thread opened is the one clicked even if the history is reordered on the way.
    // The cell is marked before the thread opens, because a reload may give that cell another row.
    const auto list = currentList();
    if (indexPath.row >= 0 && indexPath.row < list.size()) {
        if (auto *cell = qobject_cast<ItemCell *>(tableView->cellForRowAtIndexPath(indexPath)))
            cell->setReaded();
        willPresendThreadWithItem(list.at(indexPath.row));
    }
}

bool FavorViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Keeps the clear row and the rows of the search-item hooks from being deleted.
    return currentStore() && !isClearRow(indexPath.row) && indexPath.row < currentList().size();
}

void FavorViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int,
                                                                       const IndexPath &indexPath)
{
    BBSItemStore *store = currentStore();
    if (!store || indexPath.row < 0 || indexPath.row >= store->list().size())
        return;
    // Deleting the only thread also takes away the clear row, so the count falls from 2 to 0 and a
    // one-row deletion would not match it. Hence a clear and a full reload. With two threads it
    // falls from 3 to 2, which the row deletion below describes.
    if (store->list().size() < 2) {
        if (store == History::defaultHistory())
            History::defaultHistory()->clear();
        else
            Favories::defaultFavories()->clear();
        reloadData();
        return;
    }
    QList<std::shared_ptr<BBSItem>> list = store->list();
    list.removeAt(indexPath.row);
    tableView->beginUpdates();
    // The store changes before the row is deleted, so that a row count asked for afterwards
    // already matches the deletion.
    store->setList(list);
    tableView->deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    tableView->endUpdates();
}
