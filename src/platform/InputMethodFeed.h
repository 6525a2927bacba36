#pragma once

class QKeyEvent;

// A key press or release that reached the app past the platform's input method (while a widget
// that takes no input method had the keys) goes through it now, as if typed now: an input method
// that composes text (a pinyin engine) makes of it what it would have made. What it makes reaches
// what has the keys, at once or a moment later.
namespace InputMethodFeed {

// Answers whether the input method took the key; a key it did not take is the caller's to handle.
bool feed(const QKeyEvent *key);
// Whether the platform hands the keys to its input method now: what has them takes one.
bool takesKeysNow();

} // namespace InputMethodFeed
