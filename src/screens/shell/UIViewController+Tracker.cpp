#include "screens/shell/UIViewController+Tracker.h"

#include "app/BBSDelegate.h"

namespace UIViewController_Tracker {

void trackCategory(ViewController *, const QString &category)
{
    if (category.isNull())
        return;
    if (BBSDelegate *delegate = BBSDelegate::shareAppDelegate())
        delegate->trackCategory(category);
}

} // namespace UIViewController_Tracker
