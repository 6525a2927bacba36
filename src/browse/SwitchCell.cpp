/*
 * Builds a row with a title and a switch from its interface file. awakeFromNib finds both children
 * before it lays them out and colours the title, because those steps work on the stored pointers.
 */
#include "SwitchCell.h"

#include "LabelTextColor.h"
#include "Settings.h"
#include "Switch.h"
#include "UiClassRegistry.h"
#include "Utility.h"

#include <QLabel>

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
    // The cast gives null when the loaded root is not a SwitchCell, and the caller then receives
    // that null.
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("SwitchCell"));
    return cell;
}

void SwitchCell::awakeFromNib()
{
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_switchBtn = contentView()->findChild<Switch *>(QStringLiteral("switchBtn"));
    initCommon();
    layoutSubviews();
    refresh();
}

void SwitchCell::refresh()
{
    setLabelTextColor(m_titleLabel, Settings::defaultSetting()->frontColor());
}

// The empty body keeps the base class's highlight handling from running for this row.
void SwitchCell::setHighlighted(bool, bool)
{
}

void SwitchCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    layoutInCard(m_titleLabel, m_switchBtn);
}
