#pragma once

#include <QString>

class QWidget;

// Tab and Shift+Tab in a web page, as a desktop browser's page and window share them: the keys
// step through the page's focusable elements, and past its last one (before its first, or from a
// page with nothing focused in it) they leave the page for the window's next (previous) control;
// coming back by Tab (Shift+Tab), the page's first (last) element takes the focus. The window's
// controls are those of the topmost sheet or popover that holds the page (a sheet's page never
// hands the keys to what the sheet covers).
//
// Each step lands where it is seen: the element taken is scrolled into the part of the page that
// shows, clear of the window's own controls laid over the page's edges (a bar that slides over
// its foot). From a page scrolled away from its focused element (End, the wheel), or with none
// focused, Tab goes on from what shows, not from the element left out of sight.
namespace WebViewTabFocus {

// The rows of `view` at its top and its bottom that opaque widgets of its window lay over
// (controls stacked above the page that reach its edges); the window's overlays (sheets,
// popovers) are not counted.
struct Hidden {
    int top = 0;
    int bottom = 0;
};
Hidden hiddenEdges(const QWidget *view);

// The script that moves the focus one step inside the page (`forward` or back) and answers true,
// or answers false when the step leaves the page (nothing left to focus that way). `entering`
// focuses the page's first (last) element instead, for the focus coming in by Tab (Shift+Tab).
// `hidden` are the page's edges (in CSS pixels) that something lies over. The element focused is
// scrolled to show whole between them (its top, when taller than that), and marked with an
// outline while it keeps the focus where the page does not show its focus itself.
QString stepScript(bool forward, bool entering, Hidden hidden = {});

// The script that answers whether the page's focused element takes text (a field, a text area,
// an editable element).
QString focusTakesTextScript();

// Gives the focus to the next (previous) control of the window after (before) `view` and
// everything inside it, in the window's Tab order; answers false when no control but the view
// takes the focus by Tab.
bool focusBeside(QWidget *view, bool forward);

} // namespace WebViewTabFocus
