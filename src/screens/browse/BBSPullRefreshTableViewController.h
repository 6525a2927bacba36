#pragma once

#include "screens/browse/PullRefreshTableViewController.h"

// A list screen that, each time it comes into view, clears the navigation bar's buttons, sets its
// title and puts its title-bar strip in the bar. The board index, the board chooser, the
// bookmarks and the settings stand on it.
class BBSPullRefreshTableViewController : public PullRefreshTableViewController {
    Q_OBJECT
public:
    using PullRefreshTableViewController::PullRefreshTableViewController;

    virtual bool needAddImagBackButton() { return false; }
    // The bar's title: the screen's title.
    virtual QString navTitleViewText() { return title(); }
    void did_viewWillAppear();

protected:
    void viewWillAppear(bool animated) override;
};
