/*
 * Registers the switch card by name at static initialization and loads it from its interface file;
 * loadFromNib() returns null if the loaded root is not a SwitchCell.
 */
#include "screens/browse/SwitchCell.h"

#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<SwitchCell>(QStringLiteral("SwitchCell"));
    return true;
}();
} // namespace

SwitchCell *SwitchCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<SwitchCell *>(Utility::loadNib(QStringLiteral("SwitchCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("SwitchCell"));
    return cell;
}
