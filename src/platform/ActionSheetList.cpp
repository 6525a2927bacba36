#include "platform/ActionSheetList.h"

#include "platform/KeyTarget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

ActionSheetList::ActionSheetList(QWidget *parent) : QWidget(parent) {}

void ActionSheetList::keyPressEvent(QKeyEvent *event)
{
    // The buttons leave these keys to their column: a plain push button takes neither arrows
    // up and down nor Return outside a dialog.
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    const bool onButton = button && isAncestorOf(button);
    if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        KeyTarget::cycleWithin(this, event->key() == Qt::Key_Down);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onButton) {
            event->accept();
            button->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
