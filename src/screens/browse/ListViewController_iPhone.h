#pragma once

#include "screens/browse/ListViewController.h"
#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// The forum's board index: the channels "所有", "收藏", "热门", "微论" in the bar, the forum
// server's root page for the board groups and the board ranking, and the micro-forums (mode 3)
// with a micro-forum search in the table's header. The search runs over the list in the search
// display's table; its answers are "id/name" texts that become boards linked to their first page.
class ListViewController_iPhone : public ListViewController, public SearchBarDelegate, public SearchDisplayDelegate {
    Q_OBJECT
public:
    explicit ListViewController_iPhone(QObject *parent = nullptr);
    ~ListViewController_iPhone() override;

    // ---- hooks
    QVariantList topSectionScrollViewItems() override;
    QString indexPageURL() override;
    QString hotPageURL() override;
    virtual QString selfIndexURL();
    QString parserClass() override { return QStringLiteral("morlanIndexParser"); }
    QString hotParserClass() override { return QStringLiteral("morlanHotIndexParser"); }
    virtual void updateWeilun() {}

    // ---- state
    QList<std::shared_ptr<BBSArea>> weilunArray() const { return m_weilunArray; }
    QList<std::shared_ptr<BBSTopic>> searchArray() const { return m_searchArray; }
    bool selfSearch() const { return m_selfSearch; }
    SearchBar *searchBar() const { return m_searchBar; }
    SearchDisplayController *searchDisplayController() const { return m_searchDisplayController; }
    QList<std::shared_ptr<BBSArea>> areasOfMode(int mode) override;

    // The micro-forum search address for the words, escaped as one query component; a null text
    // for blank words.
    static QString selfSearchURLText(const QString &words);
    // The boards of a micro-forum search answer: the "id/name" texts of data.rows; any other
    // shape gives none.
    static QList<std::shared_ptr<BBSTopic>> boardsOfSearchAnswer(const QByteArray &body);
    // Sends the search for the bar's words; answers whether it went out.
    bool startSelfSearch();

    void reloadTopicList() override;
    QLineEdit *searchTextField() const;
    void refreshSearchBar();
    void updateBackground() override;

    // ---- channels and page fetch
    void didSelecteChannel(ChannelView *channelView, int index) override;
    void requestStarted(HttpRequest *request) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;
    void requestCancel(HttpRequest *request) override;

    // ---- search bar and display
    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;
    void searchBarSearchButtonClicked(SearchBar *searchBar) override;
    void searchDisplayControllerWillBeginSearch(SearchDisplayController *controller) override;

    // ---- tables: the search results here, the index in the base
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void vl_viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void readIndexAnswer(int mode, const QByteArray &body) override;
    void starTapped(TableView *tableView, const IndexPath &indexPath) override;
    TableView *tableContaining(QWidget *widget) override;

private:
    bool isResultsTable(const TableView *tableView) const;
    void showSearchBar();
    void hideSearchBar();
    void configureCancelButton(QPushButton *button);

    QList<std::shared_ptr<BBSArea>> m_weilunArray;
    QList<std::shared_ptr<BBSTopic>> m_searchArray;
    QPointer<SearchBar> m_searchBar;
    QPointer<SearchDisplayController> m_searchDisplayController;
    bool m_selfSearch = false;
};
