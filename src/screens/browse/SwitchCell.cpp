#include "screens/browse/SwitchCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/Switch.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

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

void SwitchCell::setHighlighted(bool, bool)
{
}

void SwitchCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    layoutInCard(m_titleLabel, m_switchBtn);
}
