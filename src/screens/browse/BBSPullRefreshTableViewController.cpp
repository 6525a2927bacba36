/*
 * Rebuilds the navigation bar on each appearance and then reloads the rows. In a tab bar the item
 * is shared by the tabs, so what another screen left in it is cleared before this screen's own
 * title, back button and strip go in.
 */
#include "screens/browse/BBSPullRefreshTableViewController.h"

#include "screens/browse/ChannelScrollView.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarController.h"
#include "screens/shell/UIViewController+ImageBackButton.h"

void BBSPullRefreshTableViewController::viewWillAppear(bool animated)
{
    PullRefreshTableViewController::viewWillAppear(animated);
    did_viewWillAppear();
}

void BBSPullRefreshTableViewController::did_viewWillAppear()
{
    // Inside the tab bar the bar shows the tab bar controller's item.
    NavigationItem *item = tabBarController() ? tabBarController()->navigationItem() : navigationItem();
    item->setLeftBarButtonItems({});
    item->setRightBarButtonItems({});
    item->setTitle(navTitleViewText());
    // Has to follow the clearing of the buttons above, which would take the back button away
    // again.
    if (needAddImagBackButton())
        UIViewController_ImageBackButton::setUpImageBackButton(this);
    if (ChannelScrollView *strip = topSectionScrollView()) {
        item->setTitleView(strip);
        strip->update();
    } else if (item->titleView() && item->titleView()->objectName() == QLatin1String("topSectionScrollView")) {
        // Another tab's strip is not this screen's title.
        item->setTitleView(nullptr);
    }
    reloadData();
}
