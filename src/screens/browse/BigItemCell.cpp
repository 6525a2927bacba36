/*
 * Registers the larger thread row and loads it through ItemCell's loader, giving null if the
 * result is of another class.
 */
#include "screens/browse/BigItemCell.h"

#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    // A maker function is passed because the constructor takes a style first, not the parent.
    UiClassRegistry::registerWidget(QStringLiteral("BigItemCell"), [](QWidget *parent) -> QWidget * {
        return new BigItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace

BigItemCell::BigItemCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : ItemCell(style, reuseIdentifier, parent)
{
}

BigItemCell *BigItemCell::loadFromNib()
{
    return qobject_cast<BigItemCell *>(ItemCell::loadFromNib(QStringLiteral("BigItemCell")));
}
