/*
 * Makes the poster row from its interface file, finds its two labels under the content view and
 * paints them in the settings' grey; the login name is filled in by the controller that shows the
 * row.
 */
#include "screens/account/ReplyOwnerCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ReplyOwnerCell>(QStringLiteral("ReplyOwnerCell"));
    return true;
}();
} // namespace

ReplyOwnerCell::ReplyOwnerCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

ReplyOwnerCell *ReplyOwnerCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<ReplyOwnerCell *>(Utility::loadNib(QStringLiteral("ReplyOwnerCell")));
    // The identifier equals the class name, which is also the key the composer uses when it asks
    // the table for a reusable row.
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("ReplyOwnerCell"));
    return cell;
}

void ReplyOwnerCell::awakeFromNib()
{
    // This must come before the lookups, which search below the content view.
    adoptChildrenIntoContentView();
    m_ownerLabel = contentView()->findChild<QLabel *>(QStringLiteral("ownerLabel"));
    m_name = contentView()->findChild<QLabel *>(QStringLiteral("name"));
    const QColor gray = Settings::defaultSetting()->frontGrayColor();
    setLabelTextColor(m_ownerLabel, gray);
    setLabelTextColor(m_name, gray);
    initCommon();
}
