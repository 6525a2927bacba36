#include "platform/KeyTarget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace KeyTarget {

QWidget *firstIn(QWidget *root)
{
    if (!root)
        return nullptr;
    QWidget *control = nullptr;
    for (QWidget *widget = root->nextInFocusChain(); widget && widget != root && root->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisible() || widget->focusProxy())
            continue;
        if (!qobject_cast<QAbstractButton *>(widget))
            return widget;
        if (!control)
            control = widget;
    }
    return control;
}

bool give(QWidget *root, int reason)
{
    if (!root)
        return false;
    if (root->isAncestorOf(QApplication::focusWidget()))
        return true;
    QWidget *target = firstIn(root);
    if (!target)
        return false;
    target->setFocus(static_cast<Qt::FocusReason>(reason));
    return true;
}

} // namespace KeyTarget
