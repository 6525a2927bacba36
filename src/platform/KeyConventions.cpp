#include "platform/KeyConventions.h"

#include "platform/KeyFocusFrame.h"
#include "platform/KeyReturnPress.h"
#include "platform/KeyTabLeavesText.h"

namespace KeyConventions {

void install(std::function<QColor()> ink)
{
    KeyReturnPress::install();
    KeyTabLeavesText::install();
    // Installed last, so it is asked first: it sees every key, also one the others take.
    KeyFocusFrame::install(std::move(ink));
}

} // namespace KeyConventions
