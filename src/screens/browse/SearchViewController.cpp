/*
 * Drives one search from typed words to table rows. The bar's delegate calls lead, after a short
 * delay, to startPerformSearch, which asks a subclass hook to send the request and then switches
 * to a loading state. The answer comes back through requestFinished and readAnswer, which fills
 * the one result list that the table callbacks read, and the last row starts the next page along
 * the same route. A handful of flags tie this together: loading, loading more, next page, scope
 * changed, answered and failed. They decide whether rows are replaced or added, which taps are
 * ignored and what an empty table says, so each way out of a search has to reset its own.
 */
#include "screens/browse/SearchViewController.h"

#include "screens/shell/AppContext.h"
#include "screens/shell/EmptyListNote.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/parsers/BBSSearchReading.h"
#include "platform/DelayedPerform.h"
#include "platform/HttpRequest.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/KeyFocusFrame.h"
#include "platform/NavigationItem.h"
#include "platform/PlatformUiClasses.h"
#include "platform/SearchBar.h"
#include "services/Settings.h"
#include "foundation/Common/ScopeButtonLook.h"
#include "foundation/Common/SearchFieldLook.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Runs during static initialisation, so the class can be made by name before anything here has
// been called. The constant exists only to trigger the call.
const bool registered = [] {
    UiClassRegistry::registerViewController<SearchViewController>(QStringLiteral("SearchViewController"));
    return true;
}();
const QString SearchKey = QStringLiteral("SearchViewController.startPerformSearch");
const QString BrightnessKey = QStringLiteral("SearchViewController.updateFromBrightness");

// Keeps the alpha channel, which a plain name() would drop: QColor(255, 0, 0, 128) becomes
// "#80ff0000".
QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}
} // namespace

// interfaceName() is static, so it can be called here before the base object is built.
SearchViewController::SearchViewController(QObject *parent) : DownloadViewController(interfaceName(), parent) {}

// Cuts the ties that lead back into this object: delayed calls, the delegate and data source
// pointers, and the running request. The bar and the table are held by QPointer, so one that has
// already been destroyed reads as null and is skipped.
SearchViewController::~SearchViewController()
{
    autoRemoveObservers();
    DelayedPerform::cancelAll(this);
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    releaseRequest();
}

// ---- view

void SearchViewController::loadView()
{
    PlatformUiClasses::ensureRegistered();
    DownloadViewController::loadView();
    // Only the bar is looked up to tell whether the interface file supplied the widgets. The
    // fallback must use the same object names, because viewDidLoad finds both outlets by them.
    if (view()->findChild<SearchBar *>(QStringLiteral("mSearchBar")))
        return;
    // Without the interface file: the same two outlets, the bar above the table.
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new SearchBar(view());
    bar->setObjectName(QStringLiteral("mSearchBar"));
    auto *table = new TableView(view());
    table->setObjectName(QStringLiteral("mTableView"));
    layout->addWidget(bar);
    layout->addWidget(table);
}

// Takes the outlets and connects this screen to them before the base's viewDidLoad runs. Colours
// and scope buttons come last, since they work on the outlets found here.
void SearchViewController::viewDidLoad()
{
    m_searchBar = outlet<SearchBar>(QStringLiteral("mSearchBar"));
    m_tableView = outlet<TableView>(QStringLiteral("mTableView"));
    if (m_tableView) {
        auto *clear = new QWidget;
        // The backdrop must not take clicks meant for the table.
        clear->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tableView->setBackgroundView(clear);
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_tableView->setRowHeight(ItemCell::RowHeight);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    if (m_searchBar)
        m_searchBar->setDelegate(this);
    DownloadViewController::viewDidLoad();
    updateBackground();
    updateSearchBarScopes();
}

void SearchViewController::viewWillAppear(bool animated)
{
    DownloadViewController::viewWillAppear(animated);
    TabBarController *tabs = tabBarController();
    // Inside a tab controller the item shown is the tabs' own, not this screen's. It is shared, so
    // the title view and buttons are emptied as well as the title set.
    NavigationItem *item = tabs ? tabs->navigationItem() : navigationItem();
    item->setTitleView(nullptr);
    item->setTitle(navTitleViewText());
    item->setLeftBarButtonItems({});
    item->setRightBarButtonItems({});
    reloadResults();
}

void SearchViewController::viewDidAppear(bool animated)
{
    DownloadViewController::viewDidAppear(animated);
    // A search shown by a click (its tab, the lists opened with the mouse) is there to be typed
    // into: its field has the keys at once, so what is typed with the click composes there
    // through the input method. Shown by keys (Return on its tab) they stay where they are, to go
    // on by Tab.
    if (!KeyFocusFrame::keysInUse() && isViewLoaded() && view()->isVisible())
        pushKeyboard();
}

QString SearchViewController::navTitleViewText()
{
    return title().isEmpty() ? QStringLiteral("搜索") : title();
}

void SearchViewController::addObservers()
{
    DownloadViewController::addObservers();
    // The connection is kept so that removeObservers can undo just this one.
    m_settingsConnection = connect(Settings::defaultSetting(), &Settings::keyChanged, this,
                                   [this](const QString &key) { settingChanged(key); });
}

void SearchViewController::removeObservers()
{
    DownloadViewController::removeObservers();
    disconnect(m_settingsConnection);
}

void SearchViewController::settingChanged(const QString &key)
{
    // A change of night mode alters bar, table and rows, so all are redrawn at once. Brightness
    // only redraws the rows, and does so after a delay under its own key.
    if (key == QLatin1String("night")) {
        updateBackground();
        reloadResults();
    } else if (key == QLatin1String("brightness")) {
        DelayedPerform::perform(this, BrightnessKey, 100, [this] { updateFromBrightness(); });
    }
}

void SearchViewController::didSelecteChannel(ChannelView *, int) {}

// ---- searching

bool SearchViewController::startSearchMessage(const QString &)
{
    // True lets startPerformSearch go on into its loading state. An override that returns false
    // leaves the old words and rows as they are, because they are replaced only after this call.
    return true;
}

QString SearchViewController::searchText() const
{
    if (!m_searchBar)
        return QString();
    return NSString_filter::filterControlString(m_searchBar->text());
}

int SearchViewController::selectedScopeButtonIndex() const
{
    // Without a bar the index is -1, for which QStringList::value() gives an empty title, so
    // callers need no check of their own.
    return m_searchBar ? m_searchBar->selectedScopeButtonIndex() : -1;
}

void SearchViewController::startPerformSearch()
{
    // The same words in another scope are a new search, so a changed scope forces it past the
    // check for repeated words.
    startPerformSearch(m_searchScopeIsChanged);
}

void SearchViewController::startForcePerformSearch()
{
    startPerformSearch(true);
}

// Starts a first page unless one is loading or the words are empty. Unless forced, words that
// differ only in case are skipped while their rows are showing: after "Qt", a search for "qt" does
// nothing. With no rows it runs again, so a search without hits can be repeated.
void SearchViewController::startPerformSearch(bool force)
{
    if (m_isLoading)
        return;
    const QString text = searchText();
    if (text.isEmpty())
        return;
    // The same words are already on screen.
    if (!force && text.compare(m_searchMSG, Qt::CaseInsensitive) == 0 && !m_filteredListContent.isEmpty())
        return;
    if (!startSearchMessage(text))
        return;
    m_isLoading = true;
    // Both flags describe the current search only. Left over from the previous one, they would
    // make the empty table report the wrong outcome.
    m_answered = false;
    m_failed = false;
    hideKeyboard();
    m_searchMSG = text;
    m_filteredListContent.clear();
    // Comes after hideKeyboard, because the end of editing restyles the button and
    // configureSearchBarCancelButton enables it again.
    SetSearchBarButton(false);
    reloadResults();
    showMBActive();
}

// Ends only the visible loading state. The request itself is not touched; callers that own one
// release it themselves.
void SearchViewController::stopPerformSearch()
{
    SetSearchBarButton(true);
    m_isLoading = false;
    hideMBActive();
    // The rows were read while the search still ran: only now may an empty table say why.
    refreshNote();
}

// Fetches the last read address again. The old rows stay visible meanwhile, and since m_isLoading
// is set, readAnswer replaces them when the answer arrives.
void SearchViewController::refreshSearch()
{
    const QString text = searchText();
    if (m_currentPageURL.isEmpty() || text.isEmpty())
        return;
    if (!startURLRequest(QUrl(m_currentPageURL)))
        return;
    m_isLoading = true;
    hideKeyboard();
    m_searchMSG = text;
    SetSearchBarButton(false);
    showMBActive();
}

bool SearchViewController::didSelectRowAtIndexPath(const IndexPath &, const std::shared_ptr<BBSItem> &item)
{
    return willPresendThreadWithItem(item);
}

bool SearchViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    return AppContext::presentThread(item);
}

std::shared_ptr<BBSHtmlParser> SearchViewController::searchParserFromRequest(HttpRequest *request)
{
    const QByteArray body = NeedResponseData(request);
    if (body.isEmpty())
        return nullptr;
    auto parser = BBSHtmlParser::initWithGBKDataOfClass(parserClass(), body);
    // The class is chosen by name, so its type is checked here. A null parser fails the same cast,
    // which leaves callers a single null case to handle.
    if (!dynamic_cast<BBSSearchReading *>(parser.get()))
        return nullptr;
    return parser;
}

void SearchViewController::SearchResultRequest(HttpRequest *request)
{
    // Stored percent-encoded so that refreshSearch can turn the text back into the same address.
    if (request)
        m_currentPageURL = request->url().toString(QUrl::FullyEncoded);
}

// Shared by this screen's own answers and those passed to customSearchData. It must run while
// m_isLoading still has its value from the search, so stopPerformSearch comes after it.
void SearchViewController::readAnswer(HttpRequest *request)
{
    SearchResultRequest(request);
    const auto parser = searchParserFromRequest(request);
    auto *reading = dynamic_cast<BBSSearchReading *>(parser.get());
    if (!reading) {
        // An unreadable page ends a next-page load too, so the more row works again.
        m_loadingMore = false;
        // Only a search without any readable page counts as failed. If page one was read and page
        // two is unreadable, m_answered is true and m_failed stays false.
        m_failed = !m_answered;
        SearchResultParserError();
        return;
    }
    parser->setMHtmlUrl(m_currentPageURL);
    // A first page or a refresh replaces the rows, while a next page runs with m_isLoading false
    // and adds to them: 20 rows and a further 20 make 40.
    if (m_isLoading)
        m_filteredListContent.clear();
    m_answered = true;
    m_loadingMore = false;
    if (auto results = reading->searchResultList()) {
        // The hook gets the list by reference and may change it before the rows are taken. Null
        // entries are dropped afterwards, so the stored rows hold none.
        configResult(*results);
        for (const auto &item : std::as_const(*results)) {
            if (item)
                m_filteredListContent << item;
        }
    }
    // Replaced with each page, so the next link belongs to the page read last. When it is null or
    // has no next link, the more row disappears.
    m_linkInfo = reading->getLinkInfo();
    SearchResultError(reading->getErrorInfo());
    reloadResults();
}

void SearchViewController::requestFinished(HttpRequest *request)
{
    // An answer from a request that is no longer the current one must not alter the rows.
    if (!request || request != mURLRequest())
        return;
    readAnswer(request);
    stopPerformSearch();
    m_isNextPage = false;
    m_searchScopeIsChanged = false;
    // The request is still inside its own callback, so its release waits for the event loop. By
    // then it may be gone or a new one may have taken its place, hence the guarded pointer and the
    // second comparison.
    QPointer<HttpRequest> answered(request);
    QTimer::singleShot(0, this, [this, answered] {
        if (answered && answered == mURLRequest())
            releaseRequest();
    });
}

void SearchViewController::requestFailed(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    m_isNextPage = false;
    // A failed next page must not leave the more row spinning and dead.
    m_loadingMore = false;
    // Set before stopPerformSearch, which refreshes the note from this flag. When a page was read
    // earlier, m_answered still keeps the failure text away.
    m_failed = true;
    stopPerformSearch();
    reloadResults();
    QPointer<HttpRequest> failed(request);
    QTimer::singleShot(0, this, [this, failed] {
        if (failed && failed == mURLRequest())
            releaseRequest();
    });
}

// There is no comparison with the current request and no release, because the request belongs to
// the caller.
void SearchViewController::customSearchData(HttpRequest *request)
{
    if (!request)
        return;
    readAnswer(request);
    stopPerformSearch();
    m_isNextPage = false;
}

// ---- paging

bool SearchViewController::moreMessage() const
{
    // Decides both whether the table has a more row and whether there is a page to fetch, so the
    // two agree.
    return m_linkInfo && !m_linkInfo->nextPageLink().isEmpty();
}

QString SearchViewController::nextPageUrl() const
{
    return moreMessage() ? m_linkInfo->nextPageLink() : QString();
}

void SearchViewController::loadMoreMessage(MoreCell *)
{
    if (m_loadingMore || m_isLoading)
        return;
    // Set before the deferred call, so a second tap in between is turned away by the check above.
    m_loadingMore = true;
    QTimer::singleShot(0, this, [this] { parseNext(); });
}

void SearchViewController::parseNext()
{
    // Read again here because a change of scope may have cleared the links since the tap. Then
    // there is nothing to load and the flag is given back.
    const QString next = nextPageUrl();
    if (next.isEmpty()) {
        m_loadingMore = false;
        return;
    }
    showMBActive();
    // Set before the request starts, so that code running during the start can already ask
    // isNextPageRequest. If the start is refused, it is undone along with the spinner and the more
    // row.
    m_isNextPage = true;
    if (!startURLRequest(QUrl(next))) {
        m_isNextPage = false;
        m_loadingMore = false;
        hideMBActive();
        reloadResults();
    }
}

// ---- keyboard, bar and theme

void SearchViewController::hideKeyboard()
{
    if (m_searchBar && m_searchBar->canResignFirstResponder())
        m_searchBar->resignFirstResponder();
}

void SearchViewController::pushKeyboard()
{
    if (m_searchBar)
        m_searchBar->becomeFirstResponder();
}

void SearchViewController::didCancelSearch()
{
    // Results are dropped only when the bar is empty after filtering, so a bar with nothing but
    // spaces counts as empty too.
    if (!searchText().isEmpty())
        return;
    m_filteredListContent.clear();
    m_linkInfo.reset();
    reloadResults();
}

QString SearchViewController::searchPlaceholder()
{
    // An index outside the titles gives an empty scope and the plain "搜索". A scope titled "帖子"
    // gives "搜索帖子".
    const QString scope = scopeButtonTitles().value(selectedScopeButtonIndex());
    return scope.isEmpty() ? QStringLiteral("搜索") : QStringLiteral("搜索%1").arg(scope);
}

// Picks the text by state and does not look at the row count itself. The order matters: loading or
// missing words silence it, and a failure counts only while nothing was answered. The prompt for a
// new scope comes last, which works because a change of scope clears both outcome flags.
QString SearchViewController::emptyResultsNote()
{
    if (m_isLoading || searchText().isEmpty())
        return QString();
    if (m_failed && !m_answered)
        return QStringLiteral("搜索失败，请再试一次");
    if (m_answered)
        return QStringLiteral("没有找到相关的帖子");
    if (m_searchScopeIsChanged)
        return QStringLiteral("按回车键搜索%1").arg(scopeButtonTitles().value(selectedScopeButtonIndex()));
    return QString();
}

void SearchViewController::reloadResults()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    refreshNote();
}

// Separate from the reload because the note can change while the rows do not, as when the user
// types or a search ends.
void SearchViewController::refreshNote()
{
    if (m_tableView)
        EmptyListNote::update(m_tableView, emptyResultsNote());
}

void SearchViewController::updateSearchBarScopes()
{
    if (!m_searchBar)
        return;
    const QStringList titles = scopeButtonTitles();
    // The order counts: the placeholder reads the selected scope from the bar, the size depends on
    // whether the scope bar shows, and the styling at the end needs the new buttons.
    m_searchBar->setScopeButtonTitles(titles);
    m_searchBar->setPlaceholder(searchPlaceholder());
    m_searchBar->setShowsScopeBar(!titles.isEmpty());
    m_searchBar->sizeToFit();
    configureSearchBar(m_searchBar);
}

void SearchViewController::SetSearchBarButton(bool enabled)
{
    if (m_searchBar && m_searchBar->cancelButton())
        m_searchBar->cancelButton()->setEnabled(enabled);
}

void SearchViewController::handleSearchBarCancelButton(SearchBar *searchBar)
{
    if (searchBar)
        configureSearchBarCancelButton(searchBar->cancelButton());
}

QString SearchViewController::cancelTitle() const
{
    // The cast is needed because the hook is not const while this method is.
    if (!const_cast<SearchViewController *>(this)->replaceCancelTitle())
        return QStringLiteral("取消");
    return searchText().isEmpty() ? QStringLiteral("取消") : QStringLiteral("搜索");
}

void SearchViewController::configureSearchBarCancelButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(cancelTitle());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(colorName(Settings::defaultSetting()->frontColor())));
    // Styling also enables the button, so a caller that wants it disabled has to do that
    // afterwards.
    button->setEnabled(true);
}

void SearchViewController::configureSearchBar(SearchBar *searchBar)
{
    if (!searchBar)
        return;
    searchBar->setBackgroundColor(Settings::defaultSetting()->backgroundColor());
    ScopeButtonLook::apply(searchBar->scopeButtons(), Settings::defaultSetting()->theme());
    configureSearchBarTextField(searchBar->textField());
}

void SearchViewController::configureSearchBarTextField(QLineEdit *field)
{
    if (!field)
        return;
    const Settings *settings = Settings::defaultSetting();
    // The keyboard's look follows the night too; a desktop keyboard has none to set.
    SearchFieldLook::apply(field, settings->borderColor(), settings->frontColor(), settings->night());
}

void SearchViewController::reConfigSearchBarSubUI()
{
    if (m_searchBar && m_searchBar->showsCancelButton())
        handleSearchBarCancelButton(m_searchBar);
}

// Can run before the view is loaded: a missing table or bar is passed over.
void SearchViewController::updateBackground()
{
    if (m_tableView)
        m_tableView->setBackgroundColor(Settings::defaultSetting()->backgroundColor2());
    configureSearchBar(m_searchBar);
    reConfigSearchBarSubUI();
}

void SearchViewController::updateFromBrightness()
{
    reloadResults();
}

void SearchViewController::setSearchButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(QStringLiteral("搜索"));
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; } QPushButton:pressed { color: grey; }"
                                         "QPushButton:disabled { color: white; }"));
}

void SearchViewController::Back(QObject *)
{
    vlDismissModalViewControllerAnimated(true);
}

// ---- search bar

bool SearchViewController::searchBarShouldBeginEditing(SearchBar *searchBar)
{
    // The button is shown first and styled second, so the styling reaches the button now on
    // screen.
    searchBar->setShowsCancelButton(true, true);
    handleSearchBarCancelButton(searchBar);
    return true;
}

void SearchViewController::searchBarTextDidBeginEditing(SearchBar *searchBar)
{
    searchBar->setShowsCancelButton(true, true);
    handleSearchBarCancelButton(searchBar);
}

void SearchViewController::searchBarTextDidChange(SearchBar *searchBar, const QString &)
{
    // The button's title depends on whether there are words, so it is set again on each edit.
    handleSearchBarCancelButton(searchBar);
    refreshNote();
}

void SearchViewController::searchBarTextDidEndEditing(SearchBar *searchBar)
{
    handleSearchBarCancelButton(searchBar);
    searchBar->setShowsCancelButton(false, true);
}

void SearchViewController::delayedSearch()
{
    hideKeyboard();
    // The words are read when the delay ends, not now. The key lets a change of scope cancel a
    // search that is still waiting.
    DelayedPerform::perform(this, SearchKey, 300, [this] { startPerformSearch(); });
}

void SearchViewController::searchBarSearchButtonClicked(SearchBar *)
{
    delayedSearch();
}

void SearchViewController::searchBarCancelButtonClicked(SearchBar *searchBar)
{
    // With words the button reads "搜索" and searches.
    if (!searchText().isEmpty()) {
        delayedSearch();
        return;
    }
    searchBar->resignFirstResponder();
    didCancelSearch();
}

// Drops everything that belongs to the old scope, then leaves the bar ready for Enter. The changed
// flag makes that next search a forced one.
void SearchViewController::searchBarSelectedScopeButtonIndexDidChange(SearchBar *searchBar, int)
{
    m_searchScopeIsChanged = true;
    // The rows found in the old scope are no answer in the new one, nor is a search still running there.
    DelayedPerform::cancel(this, SearchKey);
    // A first page is marked by m_isLoading and a next page by m_isNextPage, so both are checked
    // to catch either kind of request.
    if (m_isLoading || m_isNextPage)
        releaseRequest();
    m_isNextPage = false;
    m_loadingMore = false;
    stopPerformSearch();
    m_filteredListContent.clear();
    m_linkInfo.reset();
    // With both outcomes cleared, the note falls through to the prompt to press Enter. The reload
    // below must follow, since stopPerformSearch refreshed the note from the old flags.
    m_answered = false;
    m_failed = false;
    searchBar->setPlaceholder(searchPlaceholder());
    reloadResults();
    // The search waits for the user; the field keeps the keyboard so that Enter starts it.
    pushKeyboard();
    if (searchBar->isFirstResponder() || !searchBar->showsCancelButton()) {
        searchBar->setShowsCancelButton(true, true);
        handleSearchBarCancelButton(searchBar);
    }
}

// ---- table

int SearchViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // With 20 results and a next page this gives 21: rows 0 to 19 are results and row 20 is the
    // more row. The cell method draws the line at the same place.
    return static_cast<int>(m_filteredListContent.size()) + (moreMessage() ? 1 : 0);
}

int SearchViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return ItemCell::RowHeight;
}

TableViewCell *SearchViewController::tableViewContentCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    ItemCell *cell = ItemCell::dequeue(tableView, cellClass());
    if (!cell)
        return nullptr;
    cell->showAtRow(m_filteredListContent.value(indexPath.row), indexPath.row);
    return cell;
}

TableViewCell *SearchViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row < m_filteredListContent.size())
        return tableViewContentCellForRowAtIndexPath(tableView, indexPath);
    MoreCell *cell = MoreCell::dequeue(tableView);
    if (!cell)
        return nullptr;
    // Cells are reused, so the spinner is set either way; otherwise a recycled row could keep its
    // earlier state.
    if (m_loadingMore)
        cell->startLoad();
    else
        cell->stopLoad();
    cell->updateBackground();
    return cell;
}

void SearchViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    hideKeyboard();
    tableView->deselectRowAtIndexPath(indexPath, true);
    TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath);
    if (auto *more = qobject_cast<MoreCell *>(cell)) {
        if (m_loadingMore || m_isLoading)
            return;
        // The row spins at once, while the load waits for the event loop. The guarded pointer
        // covers a cell destroyed in between, and loadMoreMessage turns away a second tap that got
        // this far.
        more->startLoad();
        QPointer<MoreCell> guard(more);
        QTimer::singleShot(0, this, [this, guard] { loadMoreMessage(guard); });
        return;
    }
    // The index comes from the table and is checked against the current list, because at()
    // requires a valid one.
    if (indexPath.row < 0 || indexPath.row >= m_filteredListContent.size())
        return;
    // The row is refreshed only if the thread was really presented.
    if (didSelectRowAtIndexPath(indexPath, m_filteredListContent.at(indexPath.row)))
        refreshPresendItemCell(cell);
}
