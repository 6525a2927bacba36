#pragma once

#include <QString>

class ViewController;

// The analytics screen hit every screen sends when it loads.
namespace UIViewController_Tracker {

// Nothing for a null category; otherwise the application delegate sends the screen event.
void trackCategory(ViewController *controller, const QString &category);

} // namespace UIViewController_Tracker
