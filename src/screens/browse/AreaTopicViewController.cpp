/*
 * Turns the rows parsed from an area's page into boards and keeps one board object per row address
 * in m_boards. The cell, the star and the pushed thread list get their board through boardForItem,
 * so a flag changed by one is seen by the others. When the user's own groups hold an equal board,
 * that stored object takes the row's place, both on the first lookup and after each successful
 * download. A reload of the items empties the map, and the boards are then looked up afresh.
 */
#include "screens/browse/AreaTopicViewController.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/CategoryController_iPad.h"
#include "platform/NavigationController.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/browse/TopicCell.h"

AreaTopicViewController::AreaTopicViewController(QObject *parent) : TopicViewController(parent)
{
}

std::shared_ptr<BBSTopic> AreaTopicViewController::boardForItem(const std::shared_ptr<BBSItem> &item)
{
    if (!item)
        return nullptr;
    // Rows with the same address share one board, and the search through the user's groups runs
    // only on the first lookup.
    if (const auto known = m_boards.value(item->urlString()))
        return known;
    auto board = BBSTopic::initWithValueLink(item->title(), item->urlString());
    board->setDesc(item->otherDes());
    // A board the user keeps in an own group shows that board, with its flag.
    for (const auto &area : Settings::defaultSetting()->bbsDynamicArray()) {
        // A null area counts as an empty list. The break below leaves only this inner loop, so
        // when two groups hold an equal board, the one from the later group is kept.
        for (const auto &stored : area ? area->list() : BBSArea::Topics()) {
            if (stored && stored->isEqual(board)) {
                stored->updata(board);
                board = stored;
                break;
            }
        }
    }
    m_boards.insert(item->urlString(), board);
    return board;
}

CategoryViewController *AreaTopicViewController::getCategoryController()
{
    // The board list of this layout: it parses the forum's board pages and has the write button.
    return new CategoryController_iPad;
}

void AreaTopicViewController::configureCell(TableViewCell *cell)
{
    auto *row = qobject_cast<TopicCell *>(cell);
    if (!row || !row->button())
        return;
    // The unique connection keeps a second pass over the same cell from connecting the button
    // again, which would run the slot twice for one tap.
    connect(row->button(), &QPushButton::clicked, this, &TopicViewController::checkTableViewCellButtonTapped,
            Qt::UniqueConnection);
}

TableViewCell *AreaTopicViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = TopicViewController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    if (auto *row = qobject_cast<TopicCell *>(cell)) {
        row->setRevert(indexPath.row % 2 == 0);
        row->setItem(boardForItem(itemAtRow(indexPath)));
        row->updateBackground();
    }
    return cell;
}

std::shared_ptr<BBSItem> AreaTopicViewController::itemAtRow(const IndexPath &indexPath)
{
    // With a top cell, section 0 shows the top items and not the parsed rows; value() gives null
    // for a row past their end.
    if (hasTopCell() && indexPath.section == 0)
        return topItems().value(indexPath.row);
    // A picture row at the top shifts the list by one: table row 3 is then entry 2, and row 0
    // becomes -1, which has no item.
    const int i = indexPath.row - (needTopPicCell() ? 1 : 0);
    const QList<NativeRow> rows = itemsNativeDataSource();
    if (i < 0 || i >= rows.size())
        return nullptr;
    return rows.at(i).item;
}

void AreaTopicViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    const std::shared_ptr<BBSTopic> board = boardForItem(item);
    NavigationController *navigation = getNavigationController();
    // Checked before the list is made: the new controller has no parent, so nothing would own it
    // if it were not pushed.
    if (!board || !navigation)
        return;
    CategoryViewController *list = getCategoryController();
    // The board must be set before the push, because the list takes its address and title from it
    // in viewDidLoad.
    list->setTopic(board);
    list->setArea(m_bbsArea);
    navigation->pushViewController(list, true);
}

void AreaTopicViewController::tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *tableView,
                                                                                const IndexPath &indexPath)
{
    const std::shared_ptr<BBSTopic> board = boardForItem(itemAtRow(indexPath));
    if (!board)
        return;
    Settings *settings = Settings::defaultSetting();
    // The flag decides the direction. On adding, it takes addTopic's answer, so an answer of false
    // leaves the star off.
    if (board->favor()) {
        settings->removeTopic(board, m_bbsArea);
        board->setFavor(false);
    } else {
        board->setFavor(settings->addTopic(board, m_bbsArea));
    }
    // There may be no cell for the row; the flag is changed all the same, and the star is drawn
    // from the board when the row is next filled.
    if (auto *cell = qobject_cast<TopicCell *>(tableView ? tableView->cellForRowAtIndexPath(indexPath) : nullptr))
        cell->updatIndicator(true);
}

void AreaTopicViewController::downloadPaserDataState(bool success)
{
    // The base class goes first, so that a reload it makes cannot clear the boards put into the
    // map below.
    TopicViewController::downloadPaserDataState(success);
    if (!success || !items())
        return;
    // The boards of the user's groups take the fresh data of the listed boards and stand in for them.
    bool changed = false;
    for (const auto &area : Settings::defaultSetting()->bbsDynamicArray()) {
        for (const auto &stored : area ? area->list() : BBSArea::Topics()) {
            for (const auto &item : *items()) {
                if (!stored || !item)
                    continue;
                // This board serves only for the comparison and to carry the fresh data over; the
                // stored object is the one that stays.
                auto listed = BBSTopic::initWithValueLink(item->title(), item->urlString());
                listed->setDesc(item->otherDes());
                if (!stored->isEqual(listed))
                    continue;
                stored->updata(listed);
                m_boards.insert(item->urlString(), stored);
                changed = true;
            }
        }
    }
    // One save after the loops covers all matches; without a match nothing is written.
    if (changed)
        Settings::defaultSetting()->saveSetting();
}
