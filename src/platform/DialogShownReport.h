#pragma once

#include "platform/DialogTestHook.h"

#include <QPointer>

// Tells the test hook that a dialog with indexed buttons is up. The fields every such dialog has
// are filled in from it; an answer naming one of its buttons presses that button, any other answer
// makes it go without a press through `dismiss` (called with the dialog). Nothing runs once the
// dialog is gone.
template <class Dialog, class Dismiss>
void reportDialogShown(Dialog *dialog, DialogRecord record, Dismiss dismiss)
{
    record.title = dialog->title();
    for (int i = 0; i < dialog->numberOfButtons(); ++i)
        record.buttonTitles << dialog->buttonTitleAtIndex(i);
    record.cancelButtonIndex = dialog->cancelButtonIndex();
    record.firstOtherButtonIndex = dialog->firstOtherButtonIndex();
    record.tag = dialog->tag();
    record.dialog = dialog;
    QPointer<Dialog> self(dialog);
    DialogTestHook::dialogShown(record, [self, dismiss](int index) {
        if (!self)
            return;
        if (index < 0 || index >= self->numberOfButtons())
            dismiss(self.data());
        else
            self->pressButton(index);
    });
}
