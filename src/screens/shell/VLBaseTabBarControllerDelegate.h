#pragma once

#include <QIcon>

class TabBarItem;

// What a tab bar controller's delegate may add: the picture of a tab. A delegate of a
// VLBaseTabBarController that also implements this is asked for each tab's icon.
class VLBaseTabBarControllerDelegate {
public:
    virtual ~VLBaseTabBarControllerDelegate() = default;
    // The icon of the tab (`item` may be null), selected or not; a null icon for none.
    virtual QIcon VLBaseTabBarController(class VLBaseTabBarController *controller, TabBarItem *item, int imageIndex,
                                         bool selected) = 0;
};
