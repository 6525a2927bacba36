/*
 * Reads an action sheet's choice off its widgets, going from the sheet to its popover, the loaded
 * content view and that view's buttons.
 */
#include "SheetMarks.h"

#include "platform/ActionSheet.h"
#include "platform/PopoverController.h"
#include "platform/ViewController.h"

#include <QLabel>
#include <QPushButton>

QStringList checkedSheetTitles(QObject *sheet)
{
    QStringList titles;
    auto *popover = qobject_cast<ActionSheet *>(sheet) ? sheet->findChild<PopoverController *>() : nullptr;
    ViewController *content = popover ? popover->contentViewController() : nullptr;
    // Anything but an ActionSheet, null included, ends here with an empty list.
    if (!content || !content->isViewLoaded())
        return titles;
    for (QPushButton *button : content->view()->findChildren<QPushButton *>()) {
        const auto *mark = button->findChild<QLabel *>(QStringLiteral("checkMark"));
        // A mark narrower than its size hint would be drawn cut off, so it does not count.
        if (mark && mark->isVisible() && !mark->text().isEmpty() && button->rect().contains(mark->geometry())
            && mark->width() >= mark->sizeHint().width())
            titles << button->text();
    }
    return titles;
}
