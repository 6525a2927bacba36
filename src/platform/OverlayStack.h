#pragma once

class QWidget;

// In-window overlays (modal sheets, popovers, alerts, the on-top message view) are children of
// the top-level window they cover. They stay above the window's own content, in the order of
// their level and, within a level, of their arrival; overlays that fill the window follow its size.
namespace OverlayStack {

enum class Level { Presentation = 10, Popover = 20, Alert = 30, Top = 40 };

// The window an overlay for `view` goes into: the view's window, else the key window, else the
// application's active or first visible window; nullptr when the application shows no window.
QWidget *hostFor(QWidget *view = nullptr);

// Puts `overlay` into `host` at `level` and shows it. Without a host the overlay becomes a small
// window of its own, so a dialog asked for before any window exists is still seen and answered.
void add(QWidget *host, QWidget *overlay, Level level, bool fillsHost = true);
// Raises the overlays of `host` above its content again.
void restack(QWidget *host);
// Whether `widget` is one of the overlays.
bool isOverlay(const QWidget *widget);
// Whether no other shown overlay of its host lies above `overlay`.
bool isTopmost(const QWidget *overlay);

} // namespace OverlayStack
