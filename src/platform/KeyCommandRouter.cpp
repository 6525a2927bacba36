#include "platform/KeyCommandRouter.h"

#include "platform/KeyCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyCommandRouter::KeyCommandRouter(QObject *parent) : QObject(parent)
{
    parent->installEventFilter(this);
}

void KeyCommandRouter::ensureInstalled()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<KeyCommandRouter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new KeyCommandRouter(app);
}

bool KeyCommandRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key travels from the focused widget up to its window while nobody takes it: only a key
    // that arrives at the window is free, so a field or an alert that answers Esc keeps it. The
    // receiver is matched by address alone: keys also go to objects that are being torn down.
    QWidget *window = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (static_cast<QObject *>(candidate) == watched)
            window = candidate;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    // Alt+Left goes back wherever the focus is: a button or a list would take it for an arrow.
    QWidget *focus = QApplication::focusWidget();
    if (!window && focus && static_cast<QObject *>(focus) == watched && key->key() == Qt::Key_Left
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier)
        window = focus->window();
    if (!window || (window->windowFlags() & Qt::Popup) == Qt::Popup)
        return false;
    const std::optional<KeyCommand> command = KeyCommands::commandFor(key);
    if (!command || !KeyCommands::dispatch(window, *command))
        return false;
    key->accept();
    return true;
}
