#pragma once

#include "screens/browse/TopicViewController.h"

#include <QHash>

class BBSArea;
class BBSTopic;
class CategoryViewController;

// One area's boards as a list: each row is a board (name, description and its favourite star);
// a tap on a row pushes that board's thread list, a tap on the star adds the board to the area in
// the user's own board groups or takes it out. The parser answers the boards as list rows (name
// as title, first page as address, description as the extra text); after each answer the boards
// of the user's own groups take the fresh data and stand in for the listed ones, so the stars
// show the user's flags. Waits on an opener that sets the area and the first page.
class AreaTopicViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit AreaTopicViewController(QObject *parent = nullptr);

    std::shared_ptr<BBSArea> bbsArea() const { return m_bbsArea; }
    void setBbsArea(const std::shared_ptr<BBSArea> &area) { m_bbsArea = area; }

    // The board a row stands for (the stored board when the user's groups hold an equal one).
    std::shared_ptr<BBSTopic> boardForItem(const std::shared_ptr<BBSItem> &item);
    // A new board list, for the board of a tapped row.
    CategoryViewController *getCategoryController();

    bool needCacheTopic() override { return true; }
    QString itemCellClass() override { return QStringLiteral("TopicCell"); }
    void configureCell(TableViewCell *cell) override;
    void willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item) override;
    void willReloadItems() override { m_boards.clear(); }
    void downloadPaserDataState(bool success) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

private:
    std::shared_ptr<BBSItem> itemAtRow(const IndexPath &indexPath);

    std::shared_ptr<BBSArea> m_bbsArea;
    // The board of each listed row, by the row's address.
    QHash<QString, std::shared_ptr<BBSTopic>> m_boards;
};
