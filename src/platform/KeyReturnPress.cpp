#include "platform/KeyReturnPress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

KeyReturnPress::KeyReturnPress(QObject *parent) : QObject(parent) {}

void KeyReturnPress::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<KeyReturnPress *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new KeyReturnPress(app));
}

bool KeyReturnPress::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Only the key as it reaches the focused widget, not as it goes on to its parents: the
    // receivers are compared by address before anything of them is used (the web engine's own
    // objects come here too).
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != static_cast<QObject *>(focus))
        return false;
    auto *button = qobject_cast<QAbstractButton *>(focus);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    if (!key->isAutoRepeat())
        button->click();
    key->accept();
    return true;
}
