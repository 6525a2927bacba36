#include "platform/KeyTarget.h"

#include "platform/ScrollView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QWidget>

namespace KeyTarget {

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() && !widget->focusProxy();
}

// Whether some of `widget` lies inside every scroll view around it: a control a scroll view moved
// out of its box is out of sight. (A box that slides in as it opens is not cut by its parent.)
bool inSight(const QWidget *widget)
{
    QRect seen = widget->rect();
    for (const QWidget *inner = widget; !inner->isWindow() && inner->parentWidget(); inner = inner->parentWidget()) {
        seen.translate(inner->pos());
        if (qobject_cast<const ScrollView *>(inner->parentWidget()) && (seen &= inner->parentWidget()->rect()).isEmpty())
            return false;
    }
    return true;
}

} // namespace

bool reachable(const QWidget *widget)
{
    return widget && takesTab(widget) && inSight(widget);
}

QWidget *firstIn(QWidget *root)
{
    if (!root)
        return nullptr;
    QWidget *control = nullptr;
    for (QWidget *widget = root->nextInFocusChain(); widget && widget != root && root->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        // A control scrolled or cut out of sight is not where keys start.
        if (!takesTab(widget) || !inSight(widget))
            continue;
        // A slider is a control like a button: the keys starting on it would move it with the
        // first arrow pressed.
        if (!qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QAbstractSlider *>(widget))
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

bool takeOutOf(QWidget *box)
{
    QWidget *focus = QApplication::focusWidget();
    if (!box || !box->isAncestorOf(focus))
        return false;
    focus->clearFocus();
    return true;
}

void giveBack(QWidget *before, int reason)
{
    if (before && before->isVisible() && !QApplication::focusWidget())
        before->setFocus(static_cast<Qt::FocusReason>(reason));
}

bool cycleWithin(QWidget *root, bool forward)
{
    if (!root)
        return false;
    QWidget *from = QApplication::focusWidget();
    if (!from || !root->isAncestorOf(from))
        from = root;
    // The chain is the window's ring: round it once, keeping to what lies inside `root`.
    QWidget *widget = from;
    for (int step = 0; step < 100000; ++step) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (!widget || widget == from)
            return false;
        if (root->isAncestorOf(widget) && takesTab(widget)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace KeyTarget
