#pragma once

#include "screens/browse/SearchViewController.h"

// A forum search screen under its own class name; its result rows are the search screen's.
class SearchCategoryViewController : public SearchViewController {
    Q_OBJECT
public:
    using SearchViewController::SearchViewController;
};
