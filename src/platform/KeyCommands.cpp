/*
 * Each widget's handlers sit in a named child object, keyed by command, and no central registry
 * exists. A key press goes through commandFor to become a command, then dispatch walks the
 * window's widget tree from the top down to find whose handler runs. The same walk, made for
 * Escape, first decides which part of the window the other commands may search. Registering a
 * handler also makes sure the router that feeds key presses in is installed.
 */
#include "platform/KeyCommands.h"

#include "platform/KeyCommandRouter.h"

#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

const char *const kHandlersName = "molan.keyCommands";

// The handlers of one widget, a child of it so that they go with it.
class WidgetKeyHandlers : public QObject {
public:
    explicit WidgetKeyHandlers(QWidget *widget) : QObject(widget) { setObjectName(QLatin1String(kHandlersName)); }
    QHash<int, KeyCommands::Handler> handlers;
};

WidgetKeyHandlers *handlersOf(const QWidget *widget, bool create)
{
    if (!widget)
        return nullptr;
    auto *found = widget->findChild<WidgetKeyHandlers *>(QLatin1String(kHandlersName), Qt::FindDirectChildrenOnly);
    // Only setHandler asks for creation, and it holds a non-const widget, so the cast below never
    // writes to a const one.
    if (!found && create)
        found = new WidgetKeyHandlers(const_cast<QWidget *>(widget));
    return found;
}

// The topmost shown widget under `root` (itself included) with a handler for `command`: the
// children on top are searched first, and inside each the deepest widget wins over its ancestors.
QWidget *topmostWith(QWidget *root, KeyCommand command)
{
    // A hidden widget rules out its whole subtree, so handlers may stay registered while their
    // widget is hidden.
    if (!root || !root->isVisible())
        return nullptr;
    const QObjectList &children = root->children();
    // Qt keeps children in stacking order, the topmost last, hence the walk from the back.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(*it);
        // A child that is a window of its own is not part of this window's stack.
        if (child->isWindow())
            continue;
        if (QWidget *found = topmostWith(child, command))
            return found;
    }
    return KeyCommands::hasHandler(root, command) ? root : nullptr;
}

} // namespace

namespace KeyCommands {

void setHandler(QWidget *widget, KeyCommand command, Handler handler)
{
    if (!widget)
        return;
    if (!handler) {
        if (WidgetKeyHandlers *handlers = handlersOf(widget, false))
            handlers->handlers.remove(static_cast<int>(command));
        return;
    }
    // One handler per widget and command: a second registration replaces the first.
    handlersOf(widget, true)->handlers.insert(static_cast<int>(command), std::move(handler));
    KeyCommandRouter::ensureInstalled();
}

bool hasHandler(const QWidget *widget, KeyCommand command)
{
    const WidgetKeyHandlers *handlers = handlersOf(widget, false);
    return handlers && handlers->handlers.contains(static_cast<int>(command));
}

std::optional<KeyCommand> commandFor(const QKeyEvent *event)
{
    // Modifiers must match exactly once the keypad flag is dropped: Alt with the keypad's Left is
    // Back, Ctrl+Shift+W is nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier)
            return KeyCommand::Escape;
        break;
    case Qt::Key_W:
        if (modifiers == Qt::ControlModifier)
            return KeyCommand::Close;
        break;
    case Qt::Key_Left:
        if (modifiers == Qt::AltModifier)
            return KeyCommand::Back;
        break;
    case Qt::Key_Backspace:
        if (modifiers == Qt::NoModifier)
            return KeyCommand::Back;
        break;
    case Qt::Key_F5:
        if (modifiers == Qt::NoModifier)
            return KeyCommand::Refresh;
        break;
    default:
        break;
    }
    return std::nullopt;
}

QWidget *topmostTransient(QWidget *window)
{
    return topmostWith(window, KeyCommand::Escape);
}

bool dispatch(QWidget *window, KeyCommand command)
{
    QWidget *transient = topmostTransient(window);
    // With a sheet open that handles Escape but not Refresh, F5 searches the sheet alone, finds
    // nothing and answers false, even if the page beneath has a Refresh handler.
    QWidget *target = command == KeyCommand::Escape ? transient : topmostWith(transient ? transient : window, command);
    if (!target)
        return false;
    // The handler may close the widget: copy it before running it.
    const Handler handler = handlersOf(target, false)->handlers.value(static_cast<int>(command));
    // A handler that declines ends the search; no widget further down is tried.
    return handler && handler();
}

} // namespace KeyCommands
