#pragma once

class QWidget;

// Where the keys go when a screen or a box comes into view with nothing of its own focused.
namespace KeyTarget {

// Whether Tab may stop at `widget`: it takes the keys by Tab, is shown and enabled, and lies in
// sight (not scrolled or cut away by a scroll view around it).
bool reachable(const QWidget *widget);

// The first list or field of `root` shown, in sight (not scrolled or cut away) and reachable by
// Tab, in Tab order, else its first such control (a button, a switch, a slider); nullptr when
// nothing in it takes the keys.
QWidget *firstIn(QWidget *root);

// Gives the keys to firstIn(root) unless a widget inside `root` has them already; answers
// whether `root` has them now.
bool give(QWidget *root, int reason);

// `box` is about to go: the keys it has leave it for nowhere, rather than pass on to whatever
// control follows it in the window as Qt hands on the keys of a widget that hides. Answers
// whether it had them.
bool takeOutOf(QWidget *box);

// A box that had the keys has gone: `before` (what had them when it came) takes them back when
// it still shows and nothing took them meanwhile.
void giveBack(QWidget *before, int reason);

// Tab (`forward`) or Shift+Tab inside `root`, as in a dialog: the keys go to the next (previous)
// control of `root` in Tab order, round from its last to its first, never out of it. Answers
// whether a control took them.
bool cycleWithin(QWidget *root, bool forward);

} // namespace KeyTarget
