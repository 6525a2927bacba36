/*
 * Lets the base class load the row first, then sets the board button's picture anew and paints the
 * texts again.
 */
#include "screens/account/bbsOwnerAndTopicCell.h"

#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<bbsOwnerAndTopicCell>(QStringLiteral("bbsOwnerAndTopicCell"));
    return true;
}();
} // namespace

void bbsOwnerAndTopicCell::loadFromNib()
{
    Q_UNUSED(registered)
    OwnerAndTopicCell::loadFromNib();
    setButtonImage(areaBtn(), QString());
    paintTexts();
}
