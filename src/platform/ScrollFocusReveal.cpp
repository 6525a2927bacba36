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
    // Only keys the person moves (Tab, Shift+Tab, a shortcut): keys a box hands on or gives back
    // go to a control it showed, and a click hits what is seen.
    if (event->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
        return false;
    // Only pointers are compared until the object is known to be the focused widget: the
    // application's filter also sees the web engine's own items, which are no widgets.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || static_cast<QObject *>(focus) != watched)
        return false;
    // Innermost first: a scroll view that does not show the whole control moves to show it, so
    // that its frame is seen. One that cannot show it whole (a field taller than the box) moves
    // only when it shows none of it: a tall field is typed into where it is seen, and the rows
    // around it stay where the person left them.
    for (QWidget *outer = focus->parentWidget(); outer; outer = outer->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(outer);
        if (!scroll)
            continue;
        const QRect inBox(focus->mapTo(scroll, QPoint(0, 0)), focus->size());
        const bool fits = inBox.width() <= scroll->width() && inBox.height() <= scroll->height();
        if (fits ? !scroll->rect().contains(inBox) : !inBox.intersects(scroll->rect()))
            scroll->scrollRectToVisible(inBox.translated(scroll->contentOffset()), false);
    }
    return false;
}
