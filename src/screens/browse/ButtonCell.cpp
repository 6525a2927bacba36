/*
 * Loads a title-and-value card from its interface file and keeps its labels in the theme's text
 * colour. awakeFromNib finds the labels, and layout and colouring then work on them.
 */
#include "screens/browse/ButtonCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ButtonCell>(QStringLiteral("ButtonCell"));
    return true;
}();
} // namespace

ButtonCell *ButtonCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<ButtonCell *>(Utility::loadNib(QStringLiteral("ButtonCell")));
    // The constructor leaves the identifier empty, so it is set here.
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("ButtonCell"));
    return cell;
}

void ButtonCell::awakeFromNib()
{
    // Found by object name and before the calls below, which use both labels.
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_valueLabel = contentView()->findChild<QLabel *>(QStringLiteral("valueLabel"));
    initCommon();
    layoutSubviews();
    refresh();
}

void ButtonCell::refresh()
{
    const QColor front = Settings::defaultSetting()->frontColor();
    setLabelTextColor(m_titleLabel, front);
    setLabelTextColor(m_valueLabel, front);
}

void ButtonCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    layoutInCard(m_titleLabel, m_valueLabel);
}
