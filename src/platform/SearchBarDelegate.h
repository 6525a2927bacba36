#pragma once

#include <QString>

class SearchBar;

// What a search bar tells its owner. Every call has an empty default, and should-begin answers yes.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;

    // Asked before the field takes the keyboard; no keeps it from editing.
    virtual bool searchBarShouldBeginEditing(SearchBar *searchBar) { Q_UNUSED(searchBar); return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    // The user changed the text.
    virtual void searchBarTextDidChange(SearchBar *searchBar, const QString &text)
    {
        Q_UNUSED(searchBar);
        Q_UNUSED(text);
    }
    virtual void searchBarTextDidEndEditing(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    // Enter in the field.
    virtual void searchBarSearchButtonClicked(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    // The cancel button, or Esc in the field.
    virtual void searchBarCancelButtonClicked(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar *searchBar, int selectedScope)
    {
        Q_UNUSED(searchBar);
        Q_UNUSED(selectedScope);
    }
};
