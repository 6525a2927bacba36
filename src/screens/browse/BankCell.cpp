/*
 * Registers the row for use by interface files and loads it from its own; loading gives null if
 * the result is not a BankCell.
 */
#include "screens/browse/BankCell.h"

#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("BankCell"), [](QWidget *parent) -> QWidget * {
        return new BankCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace

BankCell *BankCell::loadFromNib()
{
    return qobject_cast<BankCell *>(Utility::loadNib(QStringLiteral("BankCell")));
}
