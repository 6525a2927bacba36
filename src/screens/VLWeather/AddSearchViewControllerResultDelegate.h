#pragma once

#include <QVariant>

class AddSearchViewController;

// Receives the city-list row chosen in the city search (an invalid QVariant on cancel) and closes
// the search screen.
class AddSearchViewControllerResultDelegate {
public:
    virtual ~AddSearchViewControllerResultDelegate() = default;
    virtual void SearchViewController(AddSearchViewController *controller, const QVariant &selected) = 0;
};
