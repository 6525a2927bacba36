#include "screens/browse/SliderCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/Slider.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<SliderCell>(QStringLiteral("SliderCell"));
    return true;
}();
} // namespace

SliderCell *SliderCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<SliderCell *>(Utility::loadNib(QStringLiteral("SliderCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("SliderCell"));
    return cell;
}

void SliderCell::awakeFromNib()
{
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_valueSlider = contentView()->findChild<Slider *>(QStringLiteral("valueSlider"));
    initCommon();
    layoutSubviews();
    refresh();
}

void SliderCell::refresh()
{
    setLabelTextColor(m_titleLabel, Settings::defaultSetting()->frontColor());
}

void SliderCell::setHighlighted(bool, bool)
{
}

void SliderCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    layoutInCard(m_titleLabel, m_valueSlider);
}
