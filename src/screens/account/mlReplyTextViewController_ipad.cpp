/*
 * Registers the composer under its own class name but hands the base the interface name
 * "ReplyTextViewController", so it is built from that layout.
 */
#include "screens/account/mlReplyTextViewController_ipad.h"

#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<mlReplyTextViewController_ipad>(QStringLiteral("mlReplyTextViewController_ipad"));
    return true;
}();
} // namespace

mlReplyTextViewController_ipad::mlReplyTextViewController_ipad(QObject *parent)
    : ReplyTextViewController(QStringLiteral("ReplyTextViewController"), parent)
{
    Q_UNUSED(registered)
}
