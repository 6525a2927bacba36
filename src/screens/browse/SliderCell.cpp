#include "screens/browse/SliderCell.h"

#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<SliderCell>(QStringLiteral("SliderCell"));
    return true;
}();
} // namespace

SliderCell *SliderCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<SliderCell *>(Utility::loadNib(QStringLiteral("SliderCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("SliderCell"));
    return cell;
}
