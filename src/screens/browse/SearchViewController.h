#pragma once

#include "screens/shell/DownloadViewController.h"
#include "platform/SearchBar.h"
#include "platform/TableView.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>

class BBSItem;
class BBSLink;
class BBSSearchReading;
class BBSHtmlParser;
class ChannelView;
class MoreCell;
class QPushButton;
class QLineEdit;
class TableViewCell;

// The forum search: a search bar (with scope buttons when the screen has scopes) over a table of
// thread rows, the last row loading the next result page. A search starts from the keyboard's
// Enter or from the bar's button, which reads "搜索" while the bar has words and "取消" without
// (then it clears the results). This base sends nothing: a subclass builds the request for the
// words (startSearchMessage) and names its parser. A tapped row goes to the reader pane.
class SearchViewController : public DownloadViewController,
                             public SearchBarDelegate,
                             public TableViewDataSource,
                             public TableViewDelegate {
    Q_OBJECT
public:
    explicit SearchViewController(QObject *parent = nullptr);
    // The view comes from the interface file "SearchViewController".
    static QString interfaceName() { return QStringLiteral("SearchViewController"); }
    ~SearchViewController() override;

    SearchBar *mSearchBar() const { return m_searchBar; }
    TableView *mTableView() const { return m_tableView; }
    QList<std::shared_ptr<BBSItem>> filteredListContent() const { return m_filteredListContent; }
    QString mSearchMSG() const { return m_searchMSG; }
    QString mCurrentPageURL() const { return m_currentPageURL; }
    std::shared_ptr<BBSLink> linkInfo() const { return m_linkInfo; }
    bool isLoading() const { return m_isLoading; }
    bool loadingMore() const { return m_loadingMore; }
    bool isNextPage() const { return m_isNextPage; }
    bool searchScopeIsChanged() const { return m_searchScopeIsChanged; }

    // ---- hooks
    virtual QString navTitleViewText();
    QSize contentSizeForViewInPopover() const { return QSize(320, 660); }
    virtual bool needAddImagBackButton() { return false; }
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    virtual QStringList scopeButtonTitles() { return QStringList(); }
    // The field's hint: what a search in the selected scope looks through.
    virtual QString searchPlaceholder();
    // The line an empty result table shows: no hits, a failed search, or a scope waiting for Enter.
    QString emptyResultsNote();
    virtual QString searchBaseURL() { return QString(); }
    virtual QString parserClass() { return QStringLiteral("BBSSearchParser"); }
    // Sends the request for the words; answers whether it went out. The base sends nothing.
    virtual bool startSearchMessage(const QString &text);
    virtual QString cellClass() { return QStringLiteral("ItemCell"); }
    virtual bool replaceCancelTitle() { return true; }
    virtual QVariantList topSectionScrollViewItems() { return QVariantList(); }
    virtual int defaultTopSectionSelectedIndex() { return 0; }
    virtual void didSelecteChannel(ChannelView *channelView, int index);
    virtual void configResult(QList<std::shared_ptr<BBSItem>> &results) { Q_UNUSED(results); }
    virtual void SearchResultError(const QString &errorInfo) { Q_UNUSED(errorInfo); }
    virtual void SearchResultParserError() {}
    virtual void refreshPresendItemCell(TableViewCell *cell) { Q_UNUSED(cell); }
    // The row of a result; a variant screen makes its own rows.
    virtual TableViewCell *tableViewContentCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);

    // ---- searching
    void startPerformSearch();
    void startForcePerformSearch();
    void startPerformSearch(bool force);
    void stopPerformSearch();
    void refreshSearch();
    // The bar's words without line breaks and tabs, trimmed.
    QString searchText() const;
    int selectedScopeButtonIndex() const;
    bool didSelectRowAtIndexPath(const IndexPath &indexPath, const std::shared_ptr<BBSItem> &item);
    bool willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item);
    std::shared_ptr<BBSHtmlParser> searchParserFromRequest(HttpRequest *request);
    void SearchResultRequest(HttpRequest *request);
    // Reads an answer handed in by a caller as if it were this screen's own.
    void customSearchData(HttpRequest *request);

    // ---- paging
    bool moreMessage() const;
    QString nextPageUrl() const;
    bool isNextPageRequest() const { return m_isNextPage; }
    void loadMoreMessage(MoreCell *cell);
    void parseNext();

    // ---- keyboard, bar and theme
    void hideKeyboard();
    void pushKeyboard();
    void didCancelSearch();
    void updateSearchBarScopes();
    void SetSearchBarButton(bool enabled);
    void handleSearchBarCancelButton(SearchBar *searchBar);
    void configureSearchBarCancelButton(QPushButton *button);
    QString cancelTitle() const;
    void configureSearchBar(SearchBar *searchBar);
    void configureSearchBarTextField(QLineEdit *field);
    void reConfigSearchBarSubUI();
    virtual void updateBackground();
    virtual void updateFromBrightness();
    void setSearchButton(QPushButton *button);
    void Back(QObject *sender = nullptr);

    // ---- page fetch
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

    // ---- search bar
    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;
    void searchBarTextDidBeginEditing(SearchBar *searchBar) override;
    void searchBarTextDidChange(SearchBar *searchBar, const QString &text) override;
    void searchBarTextDidEndEditing(SearchBar *searchBar) override;
    void searchBarSearchButtonClicked(SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(SearchBar *searchBar) override;
    void searchBarSelectedScopeButtonIndexDidChange(SearchBar *searchBar, int selectedScope) override;

    // ---- table
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Chosen by a click, the search field takes the keys as the screen shows.
    void viewDidAppear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;
    void settingChanged(const QString &key);
    QList<std::shared_ptr<BBSItem>> &mutableResults() { return m_filteredListContent; }

private:
    void readAnswer(HttpRequest *request);
    void delayedSearch();
    void reloadResults();
    void refreshNote();

    QPointer<SearchBar> m_searchBar;
    QPointer<TableView> m_tableView;
    QList<std::shared_ptr<BBSItem>> m_filteredListContent;
    QString m_searchMSG;
    QString m_currentPageURL;
    std::shared_ptr<BBSLink> m_linkInfo;
    bool m_isLoading = false;
    bool m_loadingMore = false;
    bool m_isNextPage = false;
    bool m_searchScopeIsChanged = false;
    // The current search got an answer / failed before any answer.
    bool m_answered = false;
    bool m_failed = false;
    QMetaObject::Connection m_settingsConnection;
};
