/*
 * Keeps a record of the dialogs shown and a stack of those open, so tests can inspect and press
 * them. dialogShown adds to both and asks the answerer, if one is set; dialogClosed takes the
 * dialog off the stack, while the record stays until clearShownDialogs.
 */
#include "platform/DialogTestHook.h"

#include <QCoreApplication>

namespace {
struct Open {
    QPointer<QObject> dialog;
    DialogTestHook::Press press;
};
struct State {
    DialogTestHook::Answerer answerer;
    QList<DialogRecord> shown;
    QList<Open> open;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

namespace DialogTestHook {

void setAnswerer(Answerer answerer)
{
    state().answerer = std::move(answerer);
}

QList<DialogRecord> shownDialogs()
{
    return state().shown;
}

void clearShownDialogs()
{
    state().shown.clear();
}

bool pressButton(int index)
{
    auto &open = state().open;
    while (!open.isEmpty() && !open.last().dialog)
        open.removeLast();
    if (open.isEmpty())
        return false;
    // Copied out, because the press may close the dialog, and dialogClosed would then remove this
    // entry while its function is still running.
    const Press press = open.last().press;
    press(index);
    return true;
}

void dialogShown(const DialogRecord &record, Press press)
{
    state().shown << record;
    state().open << Open{record.dialog, press};
    if (!state().answerer)
        return;
    const std::optional<int> answer = state().answerer(record);
    if (!answer)
        return;
    QPointer<QObject> dialog = record.dialog;
    const int index = *answer;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [dialog, press, index] {
        if (dialog)
            press(index);
    }, Qt::QueuedConnection);
}

void dialogClosed(QObject *dialog)
{
    auto &open = state().open;
    // Backwards, so a removal does not shift the entries still to be visited.
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (!open.at(i).dialog || open.at(i).dialog == dialog)
            open.removeAt(i);
    }
}

} // namespace DialogTestHook
