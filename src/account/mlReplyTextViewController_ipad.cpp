#include "mlReplyTextViewController_ipad.h"

#include "UiClassRegistry.h"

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
