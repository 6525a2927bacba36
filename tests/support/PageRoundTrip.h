#pragma once

class WebView;

// The web engine tells the view of a page's doings (a refused navigation, a load's start or end)
// from its own process. A test that judges that something did not happen first lets the page
// answer a question asked after it: what the engine had to tell before that answer has been told,
// and every step the app put off by then has run (those due within `horizonMs`, when given: a
// reader rests its bar for seconds).
namespace PageRoundTrip {

bool settle(WebView *view, int horizonMs = -1, int timeoutMs = 30000);

} // namespace PageRoundTrip
