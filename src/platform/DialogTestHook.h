#pragma once

#include "platform/DialogRecord.h"

#include <QList>

#include <functional>
#include <optional>

// How tests answer alerts and action sheets without a person: an answerer sees each dialog as it
// is shown and names the button to press (-1: the dialog goes away without a press), or leaves it
// open; every dialog shown is recorded. The press comes on the next turn of the event loop, so a
// caller that waits for the answer is already waiting.
namespace DialogTestHook {

using Answerer = std::function<std::optional<int>(const DialogRecord &)>;
using Press = std::function<void(int index)>;

void setAnswerer(Answerer answerer);
QList<DialogRecord> shownDialogs();
void clearShownDialogs();
// Presses button `index` of the newest dialog still on screen; false when there is none.
bool pressButton(int index);

// Called by the dialogs when they show and go away.
void dialogShown(const DialogRecord &record, Press press);
void dialogClosed(QObject *dialog);

} // namespace DialogTestHook
