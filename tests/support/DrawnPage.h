#pragma once

#include <QImage>

class QWidget;

// The web engine draws a page a few frames after the page has loaded, in a process of its own; a
// picture of the window taken before shows a flat ground where the page goes. A test that looks at
// a page's picture waits for the page to be drawn.
namespace DrawnPage {

// Takes pictures of `window` until the part of it that `view` covers shows the page drawn (more
// than its ground: text, lines or pictures); answers that picture, or a null one when the page was
// not drawn within `timeoutMs`.
QImage waitFor(QWidget *window, QWidget *view, int timeoutMs = 20000);

} // namespace DrawnPage
