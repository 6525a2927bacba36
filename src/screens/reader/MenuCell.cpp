/*
 * Registers the cell class under its interface-file name, builds cells from that file, and gives
 * their label the theme's colour and a width that follows the row.
 */
#include "screens/reader/MenuCell.h"

#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("MenuCell"), [](QWidget *parent) -> QWidget * {
        return new MenuCell(TableViewCell::CellStyle::Default, QStringLiteral("MenuCell"), parent);
    });
    return true;
}();
} // namespace

MenuCell::MenuCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

MenuCell *MenuCell::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<MenuCell *>(Utility::loadNib(QStringLiteral("MenuCell")));
}

void MenuCell::awakeFromNib()
{
    if (!m_menu)
        m_menu = contentView()->findChild<QLabel *>(QStringLiteral("menu"));
    if (!m_menu)
        return;
    // The label's left edge in the interface file serves as the margin on both sides: with 15, a
    // row 300 wide gives a label 270 wide. Until this is read the margin is -1, and layoutSubviews
    // leaves the label alone.
    m_menuMargin = m_menu->x();
    QPalette palette = m_menu->palette();
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
    m_menu->setPalette(palette);
}

void MenuCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    if (m_menu && m_menuMargin >= 0)
        m_menu->setGeometry(m_menuMargin, 0, qMax(0, contentView()->width() - 2 * m_menuMargin), contentView()->height());
}
