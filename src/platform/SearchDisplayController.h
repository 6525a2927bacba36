#pragma once

#include "platform/DelegateRef.h"
#include "platform/SearchDisplayDelegate.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QObject>
#include <QPointer>

class SearchBar;
class TableView;
class ViewController;

// Runs a search over a screen: while active, a results table of its own lies over the contents
// screen's view below the search bar. It becomes active when the bar begins editing and ends on
// the bar's cancel button (or Esc); the bar's scope and text changes ask the delegate whether the
// results reload. The results table is made on first use and lives as long as the controller; its
// rows come from the results data source and delegate.
class SearchDisplayController : public QObject {
    Q_OBJECT
public:
    SearchDisplayController(SearchBar *searchBar, ViewController *contentsController, QObject *parent = nullptr);
    ~SearchDisplayController() override;

    SearchBar *searchBar() const { return m_searchBar; }
    ViewController *searchContentsController() const { return m_contents; }
    void setDelegate(SearchDisplayDelegate *delegate) { m_delegate = delegate; }
    SearchDisplayDelegate *delegate() const { return m_delegate.get(); }
    void setSearchResultsDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *searchResultsDataSource() const { return m_dataSource.get(); }
    void setSearchResultsDelegate(TableViewDelegate *delegate);
    TableViewDelegate *searchResultsDelegate() const { return m_resultsDelegate.get(); }
    bool displaysSearchBarInNavigationBar() const { return false; }

    // The results table (made on first use).
    TableView *searchResultsTableView();
    bool isActive() const { return m_active; }
    void setActive(bool active, bool animated = false);

private:
    void placeResults();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_contents;
    DelegateRef<SearchDisplayDelegate> m_delegate;
    DelegateRef<TableViewDataSource> m_dataSource;
    DelegateRef<TableViewDelegate> m_resultsDelegate;
    QPointer<TableView> m_resultsTable;
    QPointer<QWidget> m_watchedView;
    bool m_active = false;
};
