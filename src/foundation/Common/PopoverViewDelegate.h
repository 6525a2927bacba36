#pragma once

#include <QtGlobal>

class PopoverView;

// What a PopoverView tells the one who showed it. Both are optional: a delegate that does not
// care about one keeps the empty default.
class PopoverViewDelegate {
public:
    virtual ~PopoverViewDelegate() = default;

    // A row was chosen; the popover stays open until the delegate closes it.
    virtual void popoverView(PopoverView *popoverView, qint64 index)
    {
        Q_UNUSED(popoverView)
        Q_UNUSED(index)
    }
    // The popover has left the screen; forget it here.
    virtual void popoverViewDidDismiss(PopoverView *popoverView) { Q_UNUSED(popoverView) }
};
