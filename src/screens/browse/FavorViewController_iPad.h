#pragma once

#include "screens/browse/FavorViewController.h"

// The bookmarks of the master pane's "书签" tab: history and favourites on a strip in the bar.
class FavorViewController_iPad : public FavorViewController {
    Q_OBJECT
public:
    using FavorViewController::FavorViewController;

    QVariantList topSectionScrollViewItems() override
    {
        return {QStringLiteral("历史记录"), QStringLiteral("我的收藏")};
    }
};
