/*
 * Switches a results table on and off over a contents view, driven by the search bar's signals.
 * Both the bar's signals and direct calls go through setActive(), which brackets each change with
 * the delegate's will and did calls. The table is created on demand, keeps the data source and
 * delegate stored here, and is only hidden when a search ends. While a search is active,
 * eventFilter() watches the bar and the contents view and has placeResults() fit the table again.
 */
#include "platform/SearchDisplayController.h"

#include "platform/SearchBar.h"
#include "platform/SearchDisplayDelegate.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QEvent>

SearchDisplayController::SearchDisplayController(SearchBar *searchBar, ViewController *contentsController,
                                                 QObject *parent)
    : QObject(parent), m_searchBar(searchBar), m_contents(contentsController)
{
    // Without a bar nothing is connected, and a search starts only through setActive().
    if (!searchBar)
        return;
    searchBar->installEventFilter(this);
    connect(searchBar, &SearchBar::editingBegan, this, [this] { setActive(true, true); });
    connect(searchBar, &SearchBar::cancelButtonClicked, this, [this] { setActive(false, true); });
    connect(searchBar, &SearchBar::textEdited, this, [this](const QString &text) {
        SearchDisplayDelegate *d = m_delegate.get();
        // Without a delegate the answer counts as yes. No table is created just to reload it.
        if ((!d || d->searchDisplayControllerShouldReloadTableForSearchString(this, text)) && m_resultsTable)
            m_resultsTable->reloadData();
    });
    connect(searchBar, &SearchBar::selectedScopeChanged, this, [this](int index) {
        SearchDisplayDelegate *d = m_delegate.get();
        if ((!d || d->searchDisplayControllerShouldReloadTableForSearchScope(this, index)) && m_resultsTable)
            m_resultsTable->reloadData();
    });
}

// The delegate hears of the unloading while the table still exists with its data source. Both
// links are cut before the delete, so the table does not call them while it goes away.
SearchDisplayController::~SearchDisplayController()
{
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    if (m_resultsTable) {
        if (SearchDisplayDelegate *d = m_delegate.get())
            d->searchDisplayControllerWillUnloadSearchResultsTableView(this, m_resultsTable);
        m_resultsTable->setDataSource(nullptr);
        m_resultsTable->setDelegate(nullptr);
        delete m_resultsTable;
    }
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    if (m_resultsTable)
        m_resultsTable->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate *delegate)
{
    m_resultsDelegate = delegate;
    if (m_resultsTable)
        m_resultsTable->setDelegate(delegate);
}

// The table is a child of the contents view, so it can be destroyed with that view. The QPointer
// then reads null, and the next call makes a new table and reports the load again.
TableView *SearchDisplayController::searchResultsTableView()
{
    if (m_resultsTable)
        return m_resultsTable;
    QWidget *host = m_contents ? m_contents->view() : nullptr;
    m_resultsTable = new TableView(TableView::Style::Plain, host);
    m_resultsTable->setObjectName(QStringLiteral("searchResultsTableView"));
    m_resultsTable->hide();
    m_resultsTable->setDataSource(m_dataSource.get());
    m_resultsTable->setDelegate(m_resultsDelegate.get());
    if (SearchDisplayDelegate *d = m_delegate.get())
        d->searchDisplayControllerDidLoadSearchResultsTableView(this, m_resultsTable);
    return m_resultsTable;
}

// Repeating the current state does nothing. The delegate is read again before the did calls, since
// it may have changed during the steps between.
void SearchDisplayController::setActive(bool active, bool)
{
    if (active == m_active)
        return;
    SearchDisplayDelegate *d = m_delegate.get();
    if (active) {
        if (d)
            d->searchDisplayControllerWillBeginSearch(this);
        // Set after the will-begin call, so isActive() is still false there, and before the bar
        // and table are touched, so that geometry changes from here on reach placeResults().
        m_active = true;
        TableView *table = searchResultsTableView();
        if (m_searchBar)
            m_searchBar->setShowsCancelButton(true, true);
        // Comes before show(), because a change of parent inside placeResults() hides the table.
        placeResults();
        table->reloadData();
        table->show();
        table->raise();
        // The view is watched from the first search on; the comparison avoids installing the
        // filter again for the same view.
        if (m_contents && m_contents->isViewLoaded() && m_watchedView != m_contents->view()) {
            m_watchedView = m_contents->view();
            m_watchedView->installEventFilter(this);
        }
        if ((d = m_delegate.get())) {
            d->searchDisplayControllerDidShowSearchResultsTableView(this, table);
            d->searchDisplayControllerDidBeginSearch(this);
        }
        return;
    }
    if (d)
        d->searchDisplayControllerWillEndSearch(this);
    // Cleared first, so a cancel or setActive(false) coming from the calls below returns at once.
    m_active = false;
    if (m_resultsTable)
        m_resultsTable->hide();
    if (m_searchBar) {
        m_searchBar->resignFirstResponder();
        m_searchBar->setShowsCancelButton(false, true);
    }
    if ((d = m_delegate.get()))
        d->searchDisplayControllerDidEndSearch(this);
}

// The results cover the contents view below the bar (all of it when the bar lies elsewhere).
void SearchDisplayController::placeResults()
{
    if (!m_resultsTable || !m_contents || !m_contents->isViewLoaded())
        return;
    QWidget *host = m_contents->view();
    if (m_resultsTable->parentWidget() != host)
        m_resultsTable->setParent(host);
    QRect area = host->rect();
    if (m_searchBar && host->isAncestorOf(m_searchBar)) {
        const QPoint barBottom = m_searchBar->mapTo(host, QPoint(0, m_searchBar->height()));
        // Moving the top keeps the bottom edge: in a host 480 high with the bar ending at 44, the
        // table gets y 44 and height 436. A bar scrolled off the top counts as 0, and one beyond
        // the bottom leaves a single row of pixels.
        area.setTop(qBound(0, barBottom.y(), area.bottom()));
    }
    m_resultsTable->setGeometry(area);
}

// Only looks at the events and passes them on, so the bar and the view still handle their own
// resizing.
bool SearchDisplayController::eventFilter(QObject *watched, QEvent *event)
{
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show;
    if (m_active && geometry && (watched == m_watchedView || watched == m_searchBar))
        placeResults();
    return QObject::eventFilter(watched, event);
}
