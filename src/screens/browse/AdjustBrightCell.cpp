/*
 * Ties a slider to the brightness setting and previews the level in the title's colour. The user's
 * move runs from the slider through onBirightChanged to the settings; setBrightness goes the other
 * way and leaves the settings alone. Both rely on awakeFromNib having found the slider and the
 * title.
 */
#include "screens/browse/AdjustBrightCell.h"

#include "foundation/Common/LabelTextColor.h"
#include "services/Settings.h"
#include "platform/Slider.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QLabel>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<AdjustBrightCell>(QStringLiteral("AdjustBrightCell"));
    return true;
}();
} // namespace

AdjustBrightCell *AdjustBrightCell::loadFromNib()
{
    Q_UNUSED(registered)
    auto *cell = qobject_cast<AdjustBrightCell *>(Utility::loadNib(QStringLiteral("AdjustBrightCell")));
    if (cell)
        cell->setReuseIdentifier(QStringLiteral("AdjustBrightCell"));
    return cell;
}

void AdjustBrightCell::awakeFromNib()
{
    m_title = contentView()->findChild<QLabel *>(QStringLiteral("title"));
    m_slider = contentView()->findChild<Slider *>(QStringLiteral("slider"));
    if (m_slider) {
        m_slider->setRange(0.0f, 255.0f);
        // setBrightness() moves the slider quietly: only the user's moves set the brightness.
        connect(m_slider, &Slider::floatValueChanged, this, &AdjustBrightCell::onBirightChanged);
    }
    updateBackground();
}

void AdjustBrightCell::onBirightChanged()
{
    if (!m_slider)
        return;
    Settings *settings = Settings::defaultSetting();
    // The fraction is cut off, not rounded: 127.9 is stored as 127.
    settings->setBrightness(qint64(m_slider->floatValue()));
    setLabelTextColor(m_title, settings->frontColor());
}

void AdjustBrightCell::setBrightness(int brightness)
{
    if (m_slider) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setFloatValue(float(brightness));
    }
    if (!m_isSystemBrightness) {
        // The brightness serves as a grey level: 200 gives a light grey, 0 black, and 300 is held
        // at 255. Under system brightness the title keeps its colour.
        const int grey = qBound(0, brightness, 255);
        setLabelTextColor(m_title, QColor(grey, grey, grey));
    }
}

void AdjustBrightCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(settings->backgroundColor());
    setFilledBackground(contentView(), settings->backgroundColor());
    setLabelTextColor(m_title, settings->frontColor());
}
