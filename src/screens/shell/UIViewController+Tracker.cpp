/*
 * Forwards a screen's category to the current AppContext; without a current context the hit is
 * silently dropped.
 */
#include "screens/shell/UIViewController+Tracker.h"

#include "screens/shell/AppContext.h"

namespace UIViewController_Tracker {

void trackCategory(ViewController *, const QString &category)
{
    if (category.isNull())
        return;
    if (AppContext *app = AppContext::current())
        app->trackCategory(category);
}

} // namespace UIViewController_Tracker
