#pragma once

// Keys that act on what the user sees rather than on the focused widget: they are answered by the
// topmost transient thing of the window (a popover, a sheet, a presented screen, a menu) or by the
// screen that registered for them.
enum class KeyCommand {
    Escape,  // Esc: close the topmost transient thing, as its cancel or back does
    Close,   // Ctrl+W: close the screen that offers it
    Back,    // Alt+Left, Backspace: go back in the screen that offers it
    Refresh, // F5: reload, as a pull does
};
