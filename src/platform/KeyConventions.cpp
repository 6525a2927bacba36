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
    // Before every other: a key that passed the input method by goes to it first, as a key the
    // platform hands it does, which no filter sees.
    KeysPastInputMethod::install();
}

} // namespace KeyConventions
