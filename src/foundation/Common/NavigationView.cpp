/*
 * Paints a bar over the whole widget through BarBackgroundPainter and registers the class by name
 * during static initialisation.
 */
#include "foundation/Common/NavigationView.h"

#include "foundation/Common/BarBackgroundPainter.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/UiClassRegistry.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<NavigationView>(QStringLiteral("NavigationView"));
    return true;
}();
} // namespace

NavigationView::NavigationView(QWidget *parent) : QWidget(parent)
{
    ThemeCenter::repaintOnChange(this);
}

void NavigationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    // The line lies at the area's full height: for 320 by 64 it runs from (0, 64) to (320, 64).
    BarBackgroundPainter::paint(painter, area, QLineF(0, area.height(), area.width(), area.height()));
}
