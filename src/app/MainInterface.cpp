#include "app/MainInterface.h"

#include "app/BBSDelegate.h"
#include "app/BBSSplitViewController.h"
#include "screens/reader/DetailViewController.h"
#include "screens/browse/FavorViewController_iPad.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ListViewController_iPad.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "app/VLBBSTabBarController.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

namespace MainInterface {

void load(BBSDelegate *delegate)
{
    if (!delegate)
        return;
    auto *window = new Window;
    window->setWindowTitle(delegate->productName());

    // One list screen per tab, in the order of kTabTitles; the forum's reader fills the detail pane.
    auto *tabBarController = new VLBBSTabBarController;
    QList<ViewController *> tabs;
    for (const char *title : kTabTitles) {
        const QString name = QString::fromUtf8(title);
        ViewController *tab = nullptr;
        if (name == QStringLiteral("热帖"))
            tab = new HotViewController;
        else if (name == QStringLiteral("聚焦"))
            tab = new FocusViewController;
        else if (name == QStringLiteral("版块"))
            tab = new ListViewController_iPad;
        else if (name == QStringLiteral("书签"))
            tab = new FavorViewController_iPad;
        else if (name == QStringLiteral("搜索"))
            tab = SearchViewController_iPad::SearchControl();
        else
            tab = new SettingViewController_iPad;
        tab->setTitle(name);
        tabs << tab;
    }
    tabBarController->setViewControllers(tabs);

    auto *navigationController = new VLNavigationController;
    auto *detailViewController = new DetailViewController;
    auto *splitViewController = new BBSSplitViewController(window);
    // The reader keeps the thread lists in a popover from its top bar in every orientation.
    splitViewController->setDelegate(detailViewController);
    splitViewController->setViewControllers({navigationController, detailViewController});
    // The tab bar controller is held by the navigation container from launch on.
    tabBarController->setParent(navigationController);

    delegate->setWindow(window);
    delegate->setNavigationController(navigationController);
    delegate->setTabBarController(tabBarController);
    delegate->setSplitViewController(splitViewController);
    delegate->setDetailViewController(detailViewController);
}

} // namespace MainInterface
