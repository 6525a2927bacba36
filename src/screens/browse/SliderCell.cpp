#include "screens/browse/SliderCell.h"

#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QEvent>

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
    ControlCardCell::awakeFromNib();
    if (Slider *slider = valueSlider())
        slider->installEventFilter(this);
}

bool SliderCell::eventFilter(QObject *watched, QEvent *event)
{
    // A slider passing under the pointer would stop the list and move its setting: the turn goes
    // on (ignored) to the list around the card.
    if (event->type() == QEvent::Wheel && watched == valueSlider() && !valueSlider()->hasFocus()) {
        event->ignore();
        return true;
    }
    return ControlCardCell::eventFilter(watched, event);
}
