#pragma once

#include <QString>

class QWidget;

// Tab and Shift+Tab in a web page, as a desktop browser's page and window share them: the keys
// step through the page's focusable elements, and past its last one (before its first, or from a
// page with nothing focused in it) they leave the page for the window's next (previous) control;
// coming back by Tab, the page's first (by Shift+Tab its last) element takes the focus. The
// window's controls are those of the topmost sheet or popover that holds the page (a sheet's page
// never hands the keys to what the sheet covers).
namespace WebViewTabFocus {

// The script that moves the focus one step inside the page (`forward` or back) and answers true,
// or answers false when the step leaves the page (nothing left to focus that way). `entering`
// focuses the page's first (last) element instead, for the focus coming in by Tab (Shift+Tab).
// The element focused is marked with an outline while it keeps the focus, where the page does not
// show its focus itself.
QString stepScript(bool forward, bool entering);

// Gives the focus to the next (previous) control of the window after (before) `view` and
// everything inside it, in the window's Tab order; answers false when no control but the view
// takes the focus by Tab.
bool focusBeside(QWidget *view, bool forward);

} // namespace WebViewTabFocus
