/*
 * Lets a screen follow a search and decide on reloads. A start calls will-begin, did-load if the
 * table has to be created, did-show and then did-begin; an end calls will-end and did-end. Reload
 * questions come in between, as the user types or picks a scope.
 */
#pragma once

#include <QString>

class SearchDisplayController;
class TableView;

// What a search display controller tells its delegate. Every call has an empty default; the two
// should-reload questions answer yes.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;

    // The controller's isActive() still answers false here.
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController *controller) { Q_UNUSED(controller); }
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController *controller) { Q_UNUSED(controller); }
    // The table is still in place and isActive() still answers true.
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController *controller) { Q_UNUSED(controller); }
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController *controller) { Q_UNUSED(controller); }
    // Comes once per table created, possibly before a search. The table is hidden, with its data
    // source and delegate already set.
    virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController *controller,
                                                                      TableView *tableView)
    {
        Q_UNUSED(controller);
        Q_UNUSED(tableView);
    }
    // Called from the controller's destructor, not at the end of a search; the table is deleted
    // right afterwards.
    virtual void searchDisplayControllerWillUnloadSearchResultsTableView(SearchDisplayController *controller,
                                                                         TableView *tableView)
    {
        Q_UNUSED(controller);
        Q_UNUSED(tableView);
    }
    virtual void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController *controller,
                                                                      TableView *tableView)
    {
        Q_UNUSED(controller);
        Q_UNUSED(tableView);
    }
    // The user changed the text or the scope: answer whether the results table reloads.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController *controller,
                                                                         const QString &searchString)
    {
        Q_UNUSED(controller);
        Q_UNUSED(searchString);
        return true;
    }
    // searchOption is the index of the scope button just picked.
    virtual bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController *controller,
                                                                        int searchOption)
    {
        Q_UNUSED(controller);
        Q_UNUSED(searchOption);
        return true;
    }
};
