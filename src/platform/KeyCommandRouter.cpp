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
    if (!window || (window->windowFlags() & Qt::Popup) == Qt::Popup)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<KeyCommand> command = KeyCommands::commandFor(key);
    if (!command || !KeyCommands::dispatch(window, *command))
        return false;
    key->accept();
    return true;
}
