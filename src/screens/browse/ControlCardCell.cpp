/*
 * Ties a settings card to the title and control found by name in its content view, then colours
 * the title and places both in the card.
 */
#include "screens/browse/ControlCardCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"

#include <QLabel>

ControlCardCell::ControlCardCell(const QString &controlName, QWidget *parent)
    : StyleGroupCell(CellStyle::Default, QString(), parent)
    , m_controlName(controlName)
{
}

void ControlCardCell::awakeFromNib()
{
    // Both look-ups come first, because the layout and refresh() below use the pointers they fill.
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_control = contentView()->findChild<QWidget *>(m_controlName);
    initCommon();
    layoutSubviews();
    refresh();
}

void ControlCardCell::refresh()
{
    setLabelTextColor(m_titleLabel, Settings::defaultSetting()->frontColor());
}

void ControlCardCell::setHighlighted(bool, bool)
{
}

void ControlCardCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    layoutInCard(m_titleLabel, m_control);
}
