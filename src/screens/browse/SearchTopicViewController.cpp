/*
 * Puts a search bar over a topic list and shows what the selected scope found in a second table.
 * Text goes from the bar through performSearch() to the current SPScope, which reports back
 * through the blocks set in setScopes(); searchState() then reloads the results. The rows are not
 * copied here: each table call reads them from the current scope. This object answers for both
 * tables, so the table methods first ask isResultsTable() and pass the list's calls to the base
 * class. m_bsetResultTable, set when a search begins and cleared when its table is unloaded,
 * decides whether a results table counts as present.
 */
#include "screens/browse/SearchTopicViewController.h"

#include "platform/AppLog.h"
#include "forum/Model/BBSItem.h"
#include "platform/DelayedPerform.h"
#include "screens/browse/ItemCell.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/browse/MoreCell.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NavigationController.h"
#include "services/SPScope.h"
#include "screens/browse/SearchResultsTable.h"
#include "services/Settings.h"
#include "foundation/Common/ScopeButtonLook.h"
#include "foundation/Common/SearchFieldLook.h"
#include "platform/StoredFileWriter.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "foundation/Common/Utility.h"

#include <QDebug>

namespace {
// A delayed call is filed under this object and a key, so cancelling a waiting search by its key
// leaves the waiting search bar call alone.
const QString DelayedSearchKey = QStringLiteral("SearchTopicViewController.startPerformSearch");
const QString AddSearchBarKey = QStringLiteral("SearchTopicViewController.addSerchBar");

// Keeps the alpha, giving #AARRGGBB, a form Qt style sheets accept; opaque red comes out as
// #ffff0000.
QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}
} // namespace

SearchTopicViewController::SearchTopicViewController(QObject *parent) : TopicViewController(parent) {}

SearchTopicViewController::~SearchTopicViewController()
{
    // Waiting calls captured this object, so they have to be dropped before its members go.
    DelayedPerform::cancelAll(this);
    // The scopes may outlive the screen (a caller can hold them): their blocks point here.
    for (const auto &scope : std::as_const(m_scopes))
        scope->clearSearch();
    // The display is cut off from this object first, so that neither its deletion below nor
    // anything before it calls back into a screen that is being torn down.
    if (m_searchDisplayController) {
        m_searchDisplayController->setDelegate(nullptr);
        m_searchDisplayController->setSearchResultsDataSource(nullptr);
        m_searchDisplayController->setSearchResultsDelegate(nullptr);
    }
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    // The base destructor runs after this body, so the table is made to let go of the bar while
    // this class's members still exist.
    if (tableView())
        tableView()->setTableHeaderView(nullptr);
    delete m_searchDisplayController;
}

// ---- view

void SearchTopicViewController::loadView()
{
    // The base goes first because the bar needs view() as its parent.
    TopicViewController::loadView();
    m_searchBar = new SearchBar(view());
    m_searchBar->setObjectName(QStringLiteral("mSearchBar"));
    // The width is only a starting value; addSerchBar() later fits the bar to the table.
    m_searchBar->resize(320, SearchBar::BarHeight);
    m_searchBar->setDelegate(this);
    m_searchBar->setPlaceholder(QStringLiteral("站内搜索"));
    m_searchDisplayController = new SearchDisplayController(m_searchBar, this);
    m_searchDisplayController->setDelegate(this);
    m_searchDisplayController->setSearchResultsDataSource(this);
    m_searchDisplayController->setSearchResultsDelegate(this);
    // Read here, ahead of the delayed addSerchBar(), so the scope buttons are built from the
    // stored scopes.
    loadCacheScopes();
}

void SearchTopicViewController::viewDidLoad()
{
    TopicViewController::viewDidLoad();
    // The bar was made in loadView() but becomes the table's header only when this delayed call
    // runs. The destructor cancels it if the screen goes first.
    DelayedPerform::perform(this, AddSearchBarKey, 100, [this] { addSerchBar(); });
}

void SearchTopicViewController::viewDidDisappear(bool animated)
{
    TopicViewController::viewDidDisappear(animated);
    saveCacheScopes();
}

void SearchTopicViewController::addSerchBar()
{
    // This arrives by a delayed call, so the bar and the table are checked again.
    if (!m_searchBar || !tableView())
        return;
    const QStringList titles = scopeButtonTitles();
    if (!titles.isEmpty()) {
        m_searchBar->setScopeButtonTitles(titles);
        m_searchBar->setShowsScopeBar(true);
    } else {
        m_searchBar->setShowsScopeBar(false);
        if (m_currentScopeIndex >= 0 && m_currentScopeIndex < m_searchBar->scopeButtonTitles().size()
            && m_currentScopeIndex != m_searchBar->selectedScopeButtonIndex())
            m_searchBar->setSelectedScopeButtonIndex(m_currentScopeIndex);
    }
    // The height is asked for after the scope bar has been switched on or off, so it can take the
    // row of buttons into account, and the bar has its final size before the table receives it.
    m_searchBar->resize(tableView()->width(), m_searchBar->sizeHint().height());
    tableView()->setTableHeaderView(m_searchBar);
    // Comes last so that scope buttons set above get the theme's colours too.
    updateBackground();
}

// ---- scopes and their file

void SearchTopicViewController::setScopes(const QList<std::shared_ptr<SPScope>> &scopes)
{
    // This compares pointers, not contents. It also covers a caller passing m_scopes itself, whose
    // list would otherwise be emptied by the clear below while it is still to be read.
    if (scopes == m_scopes)
        return;
    // Scopes that are being dropped must not keep blocks pointing here. A scope that is in both
    // lists is cleared as well and gets its blocks again below.
    for (const auto &scope : std::as_const(m_scopes))
        scope->clearSearch();
    m_scopes.clear();
    for (const auto &scope : scopes) {
        if (scope)
            m_scopes << scope;
    }
    // The blocks hold a bare pointer to this screen, which is valid only because the destructor
    // and the next setScopes() clear the scopes.
    for (const auto &scope : std::as_const(m_scopes)) {
        scope->setParserClassBlock([this](SPScope *) { return searchParserClass(); });
        scope->setConfigBlock([this](SPScope *s, HttpRequest *request, const QUrl &url, const HttpHeaderList *headers) {
            return searchConfig(s, request, url, headers);
        });
        // The block delivers the error before the progress, while searchState() takes the progress
        // before the error, so the two are swapped in the call.
        scope->setRequestStateBlock([this](SPScope *s, HttpRequest *request, int state,
                                           const QList<std::shared_ptr<BBSItem>> &results, const QString &error,
                                           float progress) { searchState(s, request, state, results, progress, error); });
    }
    // Before the first search begins there is no results table to refresh, and resultsTable()
    // gives null.
    if (isViewLoaded() && resultsTable())
        resultsTable()->reloadData();
}

void SearchTopicViewController::loadCacheScopes()
{
    const QString path = Utility::appCacheFile(scopesKey());
    if (path.isEmpty())
        return;
    // As last saved; only a regular file of a bounded size, so a pipe or a device in its place
    // never blocks the screen.
    const StoredFile::Contents file = StoredFileWriter::shared().read(path);
    if (file.outcome == StoredFile::Outcome::Unreadable)
        qWarning().noquote() << "scopes:" << file.errorText;
    // Only an unreadable file is logged; the other outcomes without contents, like that one, leave
    // the scopes as they are.
    if (file.outcome != StoredFile::Outcome::Read)
        return;
    QString error;
    // A damaged file, or one of another kind, gives no scopes.
    const auto scopes = KeyedUnarchiver::unarchiveObjects<SPScope>(file.bytes, &error);
    if (!error.isEmpty())
        qWarning().noquote() << "scopes:" << error;
    // An empty list is not passed on, since setScopes() would then clear scopes the screen already
    // has.
    if (!scopes.isEmpty())
        setScopes(scopes);
}

void SearchTopicViewController::saveCacheScopes()
{
    // With no scopes nothing is written, so an earlier file is not replaced by an empty one.
    if (m_scopes.isEmpty())
        return;
    const QString path = Utility::appCacheFile(scopesKey());
    // The scopes are turned into bytes here, before the writer takes over, so later changes to
    // them cannot mix into this save.
    const QByteArray data = KeyedArchiver::archivedData(m_scopes);
    if (path.isEmpty() || data.isEmpty()) {
        qWarning().noquote() << "saveCacheScopes failed!";
        return;
    }
    // Whole, off the window's thread; a failed write is told once and tried again.
    StoredFileWriter::shared().save({path, data});
}

// Gives null before the view is loaded, without scopes, or when the selection lies past the list.
// With three scopes, selection 2 gives the third and 3 gives null.
std::shared_ptr<SPScope> SearchTopicViewController::currentScope() const
{
    if (!m_searchDisplayController || !m_searchBar || m_scopes.isEmpty())
        return nullptr;
    // A negative selection counts as the first scope, so a lone scope can be searched although it
    // has no button.
    const int index = qMax(0, m_searchBar->selectedScopeButtonIndex());
    return index < m_scopes.size() ? m_scopes.at(index) : nullptr;
}

QStringList SearchTopicViewController::scopeButtonTitles()
{
    // One scope leaves nothing to choose between; the empty list makes addSerchBar() hide the
    // scope bar.
    if (m_scopes.size() == 1)
        return QStringList();
    QStringList titles;
    for (const auto &scope : std::as_const(m_scopes)) {
        if (!scope->scopeName().isEmpty())
            titles << scope->scopeName();
    }
    return titles;
}

QColor SearchTopicViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

// Answers a scope's config block in two ways: without a request it builds one for the URL, and
// with one it applies the headers and hands the same request back. Missing headers become an empty
// list.
HttpRequest *SearchTopicViewController::searchConfig(SPScope *, HttpRequest *request, const QUrl &url,
                                                     const HttpHeaderList *headers)
{
    if (!request)
        return searchRequest(url);
    return customConfigSearchRequest(request, headers ? *headers : HttpHeaderList());
}

HttpRequest *SearchTopicViewController::customConfigSearchRequest(HttpRequest *request, const HttpHeaderList &headers)
{
    customConfig(request, headers);
    return request;
}

// Acts only on failure and on finish; other states pass without effect. The results argument is
// ignored because the table reads its rows from the current scope when it reloads.
void SearchTopicViewController::searchState(SPScope *, HttpRequest *, int state,
                                            const QList<std::shared_ptr<BBSItem>> &, float, const QString &error)
{
    if (state == SPScope::StateFailed) {
        showStatusBarMessage(error.isEmpty() ? QStringLiteral("搜索失败") : error);
        hideMBActive();
    } else if (state == SPScope::StateFinished) {
        if (TableView *table = resultsTable())
            table->reloadData();
        hideMBActive();
    }
}

// ---- results

QString SearchTopicViewController::searchText() const
{
    // The filter runs on each read, so the empty tests and the comparison with a scope's last text
    // see the filtered form, not what stands in the bar.
    return m_searchBar ? NSString_filter::filterControlString(m_searchBar->text()) : QString();
}

QList<std::shared_ptr<BBSItem>> SearchTopicViewController::searchResults() const
{
    const auto scope = currentScope();
    return scope ? scope->results() : QList<std::shared_ptr<BBSItem>>();
}

int SearchTopicViewController::resultDataSourceNumberOfRows() const
{
    return static_cast<int>(searchResults().size());
}

std::shared_ptr<BBSItem> SearchTopicViewController::resultObjectAtIndex(int index) const
{
    // An index out of range gives a null item rather than an assertion.
    return searchResults().value(index);
}

bool SearchTopicViewController::resultHaveNextPage() const
{
    const auto scope = currentScope();
    return scope && scope->haveNextPage();
}

// ---- searching

bool SearchTopicViewController::performSearch(bool force)
{
    // Returns true when a search for the text is running on return, whether started now or
    // earlier. Say the scope is idle and holds results for "qt": an unforced "qt" gives false and
    // keeps them, a forced "qt" asks again, and "qml" starts a new search either way.
    const QString text = searchText();
    const auto scope = currentScope();
    if (text.isEmpty() || !scope) {
        hideMBActive();
        return false;
    }
    bool started = false;
    // The same text is already on its way, so even a forced call joins that search instead of
    // sending a second one.
    if (scope->isDownloading() && text == scope->searchText()) {
        started = true;
    } else {
        // A download for other text is stopped first, so the scope does not run two searches at
        // once.
        if (scope->isDownloading())
            scope->stopSearch();
        else if (!force && text == scope->searchText() && !scope->results().isEmpty()) {
            // False here means that nothing new was needed, not that the search failed.
            hideMBActive();
            return false;
        }
        started = scope->startSearch(text);
    }
    if (started) {
        hideKeyboard();
        showMBActive();
    } else {
        hideMBActive();
    }
    // Starting or stopping may have changed the scope's rows, so the table is refreshed even when
    // the start failed.
    if (TableView *table = resultsTable())
        table->reloadData();
    return started;
}

void SearchTopicViewController::startForcePerformSearch()
{
    // Otherwise a search still waiting from delayPerformSearch() would run after this one.
    DelayedPerform::cancel(this, DelayedSearchKey);
    performSearch(true);
}

void SearchTopicViewController::startPerformSearch()
{
    performSearch(false);
}

void SearchTopicViewController::delayPerformSearch()
{
    // Ends in the unforced search, so a scope that already holds results for the text is not asked
    // again.
    DelayedPerform::perform(this, DelayedSearchKey, 300, [this] { startPerformSearch(); });
}

void SearchTopicViewController::stopPerformSearch()
{
    if (const auto scope = currentScope(); scope && scope->isDownloading())
        scope->stopSearch();
    // The activity display is hidden even when nothing was running.
    hideMBActive();
}

// True means a download is under way, either already running or started now. False tells the
// caller to stop the spinner it has put on the "more" row.
bool SearchTopicViewController::getSearchNextPage()
{
    const auto scope = currentScope();
    if (!scope || !scope->haveNextPage())
        return false;
    if (scope->isDownloading())
        return true;
    return scope->searchNextPage();
}

void SearchTopicViewController::hideKeyboard()
{
    if (m_searchBar && m_searchBar->canResignFirstResponder())
        m_searchBar->resignFirstResponder();
}

void SearchTopicViewController::pushKeyboard()
{
    if (m_searchBar)
        m_searchBar->becomeFirstResponder();
}

// ---- look

void SearchTopicViewController::updateBackground()
{
    // The base goes first, because the results table copies the list's colour at the end and
    // should get the one for the current theme.
    TopicViewController::updateBackground();
    configureSearchBarScopeButtons(m_searchBar);
    configureSearchBar(m_searchBar);
    reConfigSearchBarSubUI();
    if (TableView *results = resultsTable(); results && tableView())
        results->setBackgroundColor(tableView()->backgroundColor());
}

void SearchTopicViewController::configureSearchBar(SearchBar *searchBar)
{
    // updateBackground() passes the bar on unchecked, so null has to be accepted here.
    if (!searchBar)
        return;
    searchBar->setBackgroundColor(Settings::defaultSetting()->backgroundColor2());
    ScopeButtonLook::apply(searchBar->scopeButtons(), Settings::defaultSetting()->theme());
    configureSearchBarTextField(searchBar->textField());
}

void SearchTopicViewController::configureSearchBarTextField(QLineEdit *field)
{
    if (!field)
        return;
    const Settings *settings = Settings::defaultSetting();
    SearchFieldLook::apply(field, settings->backgroundColor(), settings->frontColor(), settings->night());
}

void SearchTopicViewController::reConfigSearchBarSubUI()
{
    // A hidden cancel button is skipped; searchBarShouldBeginEditing() styles it when it is next
    // shown.
    if (m_searchBar && m_searchBar->showsCancelButton())
        configureSearchBarCancelButton(m_searchBar->cancelButton());
}

void SearchTopicViewController::configureSearchBarCancelButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(QStringLiteral("取消"));
    // The colour is written into the style sheet as text, so it does not follow the theme by
    // itself and this has to run again after each change.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(colorName(Settings::defaultSetting()->frontColor())));
}

void SearchTopicViewController::setSearchBarBackgroundColor(const QColor &color)
{
    if (m_searchDisplayController && m_searchDisplayController->searchBar())
        m_searchDisplayController->searchBar()->setBackgroundColor(color);
}

// ---- search bar and display

bool SearchTopicViewController::searchBarShouldBeginEditing(SearchBar *searchBar)
{
    // Refuses the keyboard while the list itself is loading.
    if (isLoading())
        return false;
    // Shown before it is styled, since theme updates pass over the button while it is hidden.
    searchBar->setShowsCancelButton(true, true);
    configureSearchBarCancelButton(searchBar->cancelButton());
    return true;
}

void SearchTopicViewController::searchBarSearchButtonClicked(SearchBar *)
{
    startForcePerformSearch();
}

void SearchTopicViewController::searchBarCancelButtonClicked(SearchBar *)
{
    // The search display ends the search itself.
}

// Null until a search has begun and again after the table is unloaded, which lets callers reload
// without knowing the state of the display. Between two searches it stays available unless the
// table was unloaded.
TableView *SearchTopicViewController::resultsTable() const
{
    return m_searchDisplayController && m_bsetResultTable ? m_searchDisplayController->searchResultsTableView()
                                                           : nullptr;
}

// A null table, or any table while m_bsetResultTable is off, counts as the list, so the table
// methods then take the base class's branch.
bool SearchTopicViewController::isResultsTable(const TableView *table) const
{
    return table && m_searchDisplayController && m_bsetResultTable
           && table == m_searchDisplayController->searchResultsTableView();
}

void SearchTopicViewController::searchDisplayControllerWillBeginSearch(SearchDisplayController *controller)
{
    // Paired with the call in searchDisplayControllerWillEndSearch(), which moves the list back by
    // the same amount.
    autoFullLayoutTableView(true);
    TabBarController *tabs = tabBarController();
    // Inside tabs, the navigation bar to hide belongs to the tab controller's own navigation, and
    // the tab bar goes with it; otherwise this screen's navigation is used.
    if (tabs && tabs->navigationController()) {
        tabs->navigationController()->setNavigationBarHidden(true, true);
        setTabBarHidden(true);
    } else if (NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, true);
    }
    updateStatuesBar(true);
    TableView *results = controller->searchResultsTableView();
    // True only for the first search with this table, and asks
    // searchDisplayControllerDidBeginSearch() to stretch it once.
    if (!m_bsetResultTable) {
        m_bsetResultTable = true;
        m_addSearchResultViewHeight = true;
    }
    // Repeated at each start, so a list colour or row height changed since the last search is
    // picked up.
    SearchResultsTable::dressLikeList(results, tableView());
}

void SearchTopicViewController::searchDisplayControllerDidBeginSearch(SearchDisplayController *controller)
{
    updateStatuesBar(true);
    bringStatusBarBackgroundViewToFront();
    TableView *results = controller->searchResultsTableView();
    // Without a list the flag stays set, and the stretch is tried again at the next search.
    if (!m_addSearchResultViewHeight || !tableView())
        return;
    m_addSearchResultViewHeight = false;
    // The results reach down to the list's bottom (within the screen), not short of it.
    const int listBottom = qMin(tableView()->geometry().bottom(), view()->height() - 1);
    // Bottoms are the last pixel inside, hence the height less 1 above. In a view 480 high, a list
    // bottom of 499 is cut to 479, and results ending at 463 give a gap of 16. A gap of zero or
    // less changes nothing.
    const int gap = listBottom - results->geometry().bottom();
    if (gap > 0)
        resetView(results, 0, gap);
    m_resultTableViewFrame = results->geometry();
}

// Mirrors searchDisplayControllerWillBeginSearch() with the same choice of navigation controller.
// Change the two together, or a bar hidden at the start stays hidden.
void SearchTopicViewController::searchDisplayControllerWillEndSearch(SearchDisplayController *)
{
    autoFullLayoutTableView(false);
    TabBarController *tabs = tabBarController();
    if (tabs && tabs->navigationController()) {
        tabs->navigationController()->setNavigationBarHidden(false, true);
        setTabBarHidden(false);
    } else if (NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
    }
}

void SearchTopicViewController::searchDisplayControllerDidEndSearch(SearchDisplayController *)
{
    // Saved here as well as on leaving, so a finished search is stored while the screen stays
    // open.
    saveCacheScopes();
    updateStatuesBar(true);
}

void SearchTopicViewController::searchDisplayControllerWillUnloadSearchResultsTableView(SearchDisplayController *,
                                                                                        TableView *)
{
    // From here on resultsTable() gives null, and the next search treats its table as new and
    // stretches it again.
    m_bsetResultTable = false;
}

void SearchTopicViewController::searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController *,
                                                                                     TableView *tableView)
{
    qCDebug(lcMolan).noquote() << "theTableView:" << tableView;
}

bool SearchTopicViewController::searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController *,
                                                                                        const QString &)
{
    // While the scope is downloading, typing does not reload the rows; searchState() does so when
    // the download finishes.
    const auto scope = currentScope();
    return !(scope && scope->isDownloading());
}

bool SearchTopicViewController::searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController *,
                                                                                       int searchOption)
{
    // Kept for addSerchBar(); currentScope() goes by the bar's own selection instead.
    m_currentScopeIndex = searchOption;
    const auto scope = currentScope();
    // With text in the bar, an idle scope gets a delayed search for it, while a busy one only gets
    // the keyboard back.
    if (!searchText().isEmpty()) {
        if (scope && !scope->isDownloading())
            delayPerformSearch();
        else if (scope)
            pushKeyboard();
        return true;
    }
    // With no text, the bar takes over what this scope last searched for, so text and results
    // match; if that is empty too, the keyboard comes up for typing.
    if (m_searchBar)
        m_searchBar->setText(scope ? scope->searchText() : QString());
    if (searchText().isEmpty())
        pushKeyboard();
    return true;
}

// ---- tables

int SearchTopicViewController::numberOfSectionsInTableView(TableView *table)
{
    return isResultsTable(table) ? 1 : TopicViewController::numberOfSectionsInTableView(table);
}

int SearchTopicViewController::tableViewNumberOfRowsInSection(TableView *table, int section)
{
    if (!isResultsTable(table))
        return TopicViewController::tableViewNumberOfRowsInSection(table, section);
    // One more row follows the results while another page exists: 20 results then make 21 rows,
    // and row 20 is the "more" row.
    return resultDataSourceNumberOfRows() + (resultHaveNextPage() ? 1 : 0);
}

int SearchTopicViewController::tableViewHeightForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    return isResultsTable(table) ? ItemCell::RowHeight : TopicViewController::tableViewHeightForRowAtIndexPath(table, indexPath);
}

int SearchTopicViewController::tableViewHeightForHeaderInSection(TableView *table, int section)
{
    // The results have no section header, so this zero height goes with the null view returned
    // below.
    return isResultsTable(table) ? 0 : TopicViewController::tableViewHeightForHeaderInSection(table, section);
}

QWidget *SearchTopicViewController::tableViewViewForHeaderInSection(TableView *table, int section)
{
    return isResultsTable(table) ? nullptr : TopicViewController::tableViewViewForHeaderInSection(table, section);
}

TableViewCell *SearchTopicViewController::tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (!isResultsTable(table))
        return TopicViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    // Matches the extra row counted above: with 20 results, rows 0 to 19 are items and row 20 is
    // the "more" row.
    if (indexPath.row >= resultDataSourceNumberOfRows()) {
        MoreCell *more = MoreCell::dequeue(table);
        if (more) {
            const auto scope = currentScope();
            // The spinner is set either way because a reused cell may still show its former state.
            // It turns only for a next page, not for a fresh search.
            if (scope && scope->isDownloading() && scope->isNextPage())
                more->startLoad();
            else
                more->stopLoad();
            more->updateBackground();
        }
        return more;
    }
    ItemCell *cell = ItemCell::dequeue(table, searchCellClass(), [this](ItemCell *made) { configureCell(made); });
    if (!cell)
        return nullptr;
    cell->showAtRow(resultObjectAtIndex(indexPath.row), indexPath.row);
    return cell;
}

void SearchTopicViewController::tableViewDidSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (!isResultsTable(table)) {
        TopicViewController::tableViewDidSelectRowAtIndexPath(table, indexPath);
        return;
    }
    table->deselectRowAtIndexPath(indexPath, true);
    // May be null when the row is not on screen; both casts below then fail and only the log line
    // is reached.
    TableViewCell *cell = table->cellForRowAtIndexPath(indexPath);
    if (auto *more = qobject_cast<MoreCell *>(cell)) {
        // The spinner starts first and is taken back if no page could be requested. When a
        // download is already running, getSearchNextPage() gives true and it keeps turning.
        more->startLoad();
        if (!getSearchNextPage())
            more->stopLoad();
        return;
    }
    if (auto *row = qobject_cast<ItemCell *>(cell)) {
        // The item comes from the cell, not from the index, so the thread opened is the one the
        // row shows even if the results have changed since.
        willPresendThreadWithItem(row->item());
        row->setReaded();
        return;
    }
    qCInfo(lcMolan).noquote() << "should not come here!!!!";
}
