#include "platform/ScrollFocusReveal.h"

#include "platform/ScrollView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

void ScrollFocusReveal::install()
{
    static ScrollFocusReveal *reveal = nullptr;
    if (reveal || !QCoreApplication::instance())
        return;
    reveal = new ScrollFocusReveal;
    reveal->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(reveal);
}

bool ScrollFocusReveal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        return false;
    // Only pointers are compared until the object is known to be the focused widget: the
    // application's filter also sees the web engine's own items, which are no widgets.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || static_cast<QObject *>(focus) != watched)
        return false;
    // Innermost first: each scroll view shows the part of its content that holds the control.
    for (QWidget *outer = focus->parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto *scroll = qobject_cast<ScrollView *>(outer)) {
            const QRect shown(focus->mapTo(scroll, QPoint(0, 0)) + scroll->contentOffset(), focus->size());
            scroll->scrollRectToVisible(shown, false);
        }
    }
    return false;
}
