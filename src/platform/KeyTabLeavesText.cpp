/*
 * An application-wide event filter switches a plain or rich text box to moving focus on Tab at the
 * moment it receives focus, so boxes created later need no setup of their own.
 */
#include "platform/KeyTabLeavesText.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

KeyTabLeavesText::KeyTabLeavesText(QObject *parent) : QObject(parent) {}

void KeyTabLeavesText::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<KeyTabLeavesText *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new KeyTabLeavesText(app));
}

bool KeyTabLeavesText::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    // The receiver is compared by address before it is used: the web engine's own objects come
    // here too.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != static_cast<QObject *>(focus))
        return false;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        plain->setTabChangesFocus(true);
    else if (auto *rich = qobject_cast<QTextEdit *>(focus))
        rich->setTabChangesFocus(true);
    // The event is only observed: the box still needs its own focus handling, and setting the
    // property again at each focus changes nothing.
    return false;
}
