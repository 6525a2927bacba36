/*
 * Registers the maker for "MsgItemCell" during static initialisation and fills the row from its
 * item. The dynamic cast only adds the writer, so a record of another class still shows its text
 * and date, and a null item blanks the row.
 */
#include "screens/browse/MsgItemCell.h"

#include "forum/Model/BBSMsgItem.h"
#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("MsgItemCell"),
                                    [](QWidget *parent) -> QWidget * { return new MsgItemCell(parent); });
    return true;
}();
} // namespace

void MsgItemCell::updateUI()
{
    Q_UNUSED(registered)
    updateBackground();
    const BBSItem *record = item().get();
    const auto *message = dynamic_cast<const BBSMsgItem *>(record);
    if (titleLabel())
        titleLabel()->setText(record ? record->content() : QString());
    // Only a message names the other party; a plain record leaves the writer empty.
    if (writterLabel())
        writterLabel()->setText(message ? message->otherAuthor() : QString());
    if (dateLabel())
        dateLabel()->setText(record ? record->postDateString() : QString());
    // Emptied on each fill, so no earlier text stays in it.
    if (replyLabel())
        replyLabel()->clear();
}
