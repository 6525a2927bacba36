#include "platform/KeyConventions.h"

#include "platform/KeyFocusFrame.h"
#include "platform/KeyReturnPress.h"
#include "platform/KeyTabLeavesText.h"
#include "platform/KeysPastInputMethod.h"

namespace KeyConventions {

void install(std::function<QColor()> ink)
{
    KeyReturnPress::install();
    KeyTabLeavesText::install();
    // Installed after those two, so it is asked before them: it sees every key they take.
    KeyFocusFrame::install(std::move(ink));
    // Installed last, so asked before the others here: a key that passed the input method by
    // goes to it first, as a key the platform hands it does, which no filter sees. (A filter
    // installed later still comes before it: the Tab order of the reading screens.)
    KeysPastInputMethod::install();
}

} // namespace KeyConventions
