#pragma once

#include <QColor>

#include <functional>

// The keyboard of the whole application as a desktop user expects it: the control that has the
// keys framed in `ink` while they are in use (KeyFocusFrame), Return pressing the button that has
// them (KeyReturnPress), Tab leaving a text box (KeyTabLeavesText), a key that passed the input
// method by going to it first (KeysPastInputMethod). Installed once at launch; a
// second call only changes the ink.
namespace KeyConventions {

void install(std::function<QColor()> ink);

} // namespace KeyConventions
