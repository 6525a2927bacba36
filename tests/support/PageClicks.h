#pragma once

#include <QString>

class VLWebView;

namespace PageClicks {

// Clicks the centre of the page's first element matching `selector` (scrolled into view first,
// and clicked once the page has come to rest there), as a user does, `clicks` times in a row (2: a
// double click); false when there is no such element, the page does not come to rest or no widget
// takes the input.
bool clickInPage(VLWebView *view, const QString &selector, int clicks = 1);

} // namespace PageClicks
