#pragma once

#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"
#include "screens/browse/TopicViewController.h"

#include <QPointer>
#include <QRect>

#include <memory>

class SPScope;

// A thread list with an in-site search in its table header. Each search scope (SPScope) fetches
// its own pages; the scopes come only from the cache file "scopes", read when the view is made and
// written when a search ends and when the screen disappears, so without that file there is nothing
// to search. While the search runs, the results lie over the list in the search display's table:
// one thread row per result and a row for the next page while the scope has one.
class SearchTopicViewController : public TopicViewController,
                                  public SearchBarDelegate,
                                  public SearchDisplayDelegate {
    Q_OBJECT
public:
    explicit SearchTopicViewController(QObject *parent = nullptr);
    ~SearchTopicViewController() override;

    SearchBar *mSearchBar() const { return m_searchBar; }
    SearchDisplayController *mSearchDisplayController() const { return m_searchDisplayController; }
    SearchDisplayController *searchDisplayController() const { return m_searchDisplayController; }
    QList<std::shared_ptr<SPScope>> scopes() const { return m_scopes; }
    // A different list unbinds the old scopes and binds the new ones to this screen.
    void setScopes(const QList<std::shared_ptr<SPScope>> &scopes);
    int currentScopeIndex() const { return m_currentScopeIndex; }
    std::shared_ptr<SPScope> currentScope() const;
    bool bsetResultTable() const { return m_bsetResultTable; }
    QRect resultTableViewFrame() const { return m_resultTableViewFrame; }

    static QString scopesKey() { return QStringLiteral("scopes"); }
    void loadCacheScopes();
    void saveCacheScopes();

    // ---- hooks
    virtual QStringList scopeButtonTitles();
    virtual QString searchCellClass() { return itemCellClass(); }
    virtual QString searchParserClass() { return QStringLiteral("BBSSearchParser"); }
    virtual HttpRequest *searchRequest(const QUrl &url) { Q_UNUSED(url); return nullptr; }
    virtual void configureSearchBarScopeButtons(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    QColor statusBarBackgroundColor() const override;

    HttpRequest *searchConfig(SPScope *scope, HttpRequest *request, const QUrl &url, const HttpHeaderList *headers);
    HttpRequest *customConfigSearchRequest(HttpRequest *request, const HttpHeaderList &headers);
    void searchState(SPScope *scope, HttpRequest *request, int state, const QList<std::shared_ptr<BBSItem>> &results,
                     float progress, const QString &error);

    QString searchText() const;
    QList<std::shared_ptr<BBSItem>> searchResults() const;
    int resultDataSourceNumberOfRows() const;
    std::shared_ptr<BBSItem> resultObjectAtIndex(int index) const;
    bool resultHaveNextPage() const;

    bool performSearch(bool force);
    void startForcePerformSearch();
    void startPerformSearch();
    void delayPerformSearch();
    void stopPerformSearch();
    bool getSearchNextPage();
    void hideKeyboard();
    void pushKeyboard();

    void configureSearchBar(SearchBar *searchBar);
    void configureSearchBarTextField(QLineEdit *field);
    void reConfigSearchBarSubUI();
    void configureSearchBarCancelButton(QPushButton *button);
    void updateBackground() override;
    void setSearchBarBackgroundColor(const QColor &color);

    // ---- search bar and display
    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;
    void searchBarSearchButtonClicked(SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(SearchBar *searchBar) override;
    void searchDisplayControllerWillBeginSearch(SearchDisplayController *controller) override;
    void searchDisplayControllerDidBeginSearch(SearchDisplayController *controller) override;
    void searchDisplayControllerWillEndSearch(SearchDisplayController *controller) override;
    void searchDisplayControllerDidEndSearch(SearchDisplayController *controller) override;
    void searchDisplayControllerWillUnloadSearchResultsTableView(SearchDisplayController *controller,
                                                                 TableView *tableView) override;
    void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController *controller,
                                                              TableView *tableView) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController *controller,
                                                                 const QString &searchString) override;
    bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController *controller,
                                                                int searchOption) override;

    // ---- tables: the results table here, the list's own in the base
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    bool isResultsTable(const TableView *tableView) const;
    TableView *resultsTable() const;
    void addSerchBar();

    QPointer<SearchBar> m_searchBar;
    QPointer<SearchDisplayController> m_searchDisplayController;
    QList<std::shared_ptr<SPScope>> m_scopes;
    int m_currentScopeIndex = 0;
    bool m_bsetResultTable = false;
    bool m_addSearchResultViewHeight = false;
    QRect m_resultTableViewFrame;
};
