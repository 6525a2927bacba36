#pragma once

#include "screens/browse/BBSPullRefreshTableViewController.h"
#include "screens/browse/CustomHeader.h"

#include <QList>
#include <QSize>

#include <memory>

class BBSArea;
class BBSTopic;
class CategoryViewController;
class Coding;
class NavigationController;
class TopicCell;

// The board index: all boards in folding areas, the favourite boards and the hot boards, by
// Settings::filterOption (0, 1, 2). A click on a board pushes its thread list; the star of a row
// makes the board a favourite or takes it out. The board index, the favourites and the fold of
// each area live in the settings; the hot boards live as long as the screen.
//
// Each index request remembers the mode that sent it: an answer that arrives after the user has
// switched to another mode is dropped, so one mode's page never lands in another mode's list.
class ListViewController : public BBSPullRefreshTableViewController {
    Q_OBJECT
public:
    explicit ListViewController(QObject *parent = nullptr);
    ~ListViewController() override;

    // Height of a board row and of an area header.
    static constexpr int BoardRowHeight = 52;
    static constexpr int AreaHeaderHeight = 44;

    // ---- hooks
    QString navTitleViewText() override { return QStringLiteral("版块"); }
    QSize popPreferredContentSize() const override { return QSize(320, 660); }
    QSize contentSizeForViewInPopover() const { return QSize(320, 660); }
    // Settings::filterOption, first reset to 0 when it is not below the number of channels.
    int defaultTopSectionSelectedIndex() override;
    virtual QString indexPageURL() { return QString(); }
    virtual QString hotPageURL() { return QString(); }
    virtual QString parserClass() { return QStringLiteral("BBSIndexParser"); }
    virtual QString hotParserClass() { return QStringLiteral("BBSIndexParser"); }
    virtual QString itemCellClass() { return QStringLiteral("BankCell"); }
    // One row per area of the board index instead of the boards.
    virtual bool showAreaOnly() { return false; }
    // The first refresh fetches the index even when one is stored.
    virtual bool needReloadTopic() { return false; }
    // A new board thread list for a chosen board; nullptr sends the board to didSelectTopic.
    virtual CategoryViewController *getCategoryController();
    virtual void didSelectTopic(const std::shared_ptr<BBSTopic> &topic) { Q_UNUSED(topic); }
    virtual void willPushViewController(ViewController *screen) { Q_UNUSED(screen); }
    void setProgress(float progress) override { Q_UNUSED(progress); }

    // ---- state
    // The mode shown: Settings::filterOption.
    static int currentMode();
    QList<std::shared_ptr<BBSTopic>> hotArray() const { return m_hotArray; }
    bool firstLoadArea() const { return m_firstLoadArea; }
    // The mode whose index request is in flight, or -1.
    int requestMode() const { return m_requestMode; }
    // The areas a mode shows in folding sections (mode 0 the board index); empty for the others.
    virtual QList<std::shared_ptr<BBSArea>> areasOfMode(int mode);

    // ---- loading
    void refresh() override;
    virtual void reloadTopicList();
    void doReloadTopic();
    void doReloadHot();
    // Ends the refresh state and reloads the table.
    void loadStop();
    // Starts the GET of an index page for the current mode; answers whether it went out.
    bool startModeRequest(const QString &urlText);

    // ---- favourites
    void updateFavorList();
    void updateHotList();
    // Toggles the favourite flag of a board (an area, or nothing, answers false and changes
    // nothing). *needReload, when given, tells whether the board left one of the own areas.
    bool activeRowButtonObject(const std::shared_ptr<Coding> &object, const std::shared_ptr<BBSArea> &area,
                               bool *needReload = nullptr);
    bool setFavorTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area);
    // The star of a row was clicked: the row under the button gets the accessory tap.
    void checkTableViewCellButtonTapped(QWidget *button);

    // Folds or opens the area of the header's section.
    Q_INVOKABLE void headerTap(CustomHeader *header);
    NavigationController *getNavigationController();

    // ---- table
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // Reloads the table; an empty favourites mode says so in a line.
    void reloadData() override;

    // ---- channels and page fetch
    void didSelecteChannel(ChannelView *channelView, int index) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;
    void requestCancel(HttpRequest *request) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The board of a row of the main table and its area (null for favourites and hot boards).
    std::shared_ptr<BBSTopic> boardAtIndexPath(const IndexPath &indexPath, std::shared_ptr<BBSArea> *area = nullptr);
    // The cell of a board row, made and wired on first use.
    TopicCell *boardCell(TableView *tableView, const std::shared_ptr<BBSTopic> &board);
    // Reads an index answer for the mode that sent it; the site screen adds its own modes.
    virtual void readIndexAnswer(int mode, const QByteArray &body);
    // Pushes the board's list, or hands the board to didSelectTopic.
    void chooseBoard(const std::shared_ptr<BBSTopic> &board, const std::shared_ptr<BBSArea> &area, bool hot);
    // The star of a row of `tableView` was clicked.
    virtual void starTapped(TableView *tableView, const IndexPath &indexPath);
    // The table a button lies in (the main table here).
    virtual TableView *tableContaining(QWidget *widget);
    void releaseRequestLater(HttpRequest *request);

private:
    void configureCell(TopicCell *cell);

    QList<std::shared_ptr<BBSTopic>> m_hotArray;
    bool m_firstLoadArea = false;
    int m_requestMode = -1;
};
