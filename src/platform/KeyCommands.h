#pragma once

#include "platform/KeyCommand.h"

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// Widgets say what a key command does while they are shown; one key handler for the whole
// application finds who answers a key nobody focused took:
// - Esc goes to the topmost transient thing: the visible widget with an Escape handler that lies
//   on top (latest in stacking order, deepest inside what is on top). Without one, Esc does nothing.
// - Any other command goes to the topmost visible widget with a handler for it inside that
//   transient thing, or inside the window when none is open: a key never reaches what a sheet or
//   a popover covers.
namespace KeyCommands {

// A handler answers whether it took the key; a taken key goes no further.
using Handler = std::function<bool()>;

// What `command` does while `widget` is shown; an empty handler removes it. The handler goes with
// the widget.
void setHandler(QWidget *widget, KeyCommand command, Handler handler);
bool hasHandler(const QWidget *widget, KeyCommand command);

// The command a key press stands for.
std::optional<KeyCommand> commandFor(const QKeyEvent *event);
// The topmost transient thing shown in `window`, or nullptr.
QWidget *topmostTransient(QWidget *window);
// Runs `command` in `window` as described above; answers whether a handler took it.
bool dispatch(QWidget *window, KeyCommand command);

} // namespace KeyCommands
