#pragma once

// Hears the page chosen in the page chooser popover.
class SelectLinkDelegate {
public:
    virtual ~SelectLinkDelegate() = default;
    // The chosen page counted from 0, or −1 for a typed number that is no page of the thread.
    virtual void didLinkSelected(int index) = 0;
};
