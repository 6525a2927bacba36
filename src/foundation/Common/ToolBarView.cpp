/*
 * Registers the class by name for lookup and draws its background and top hairline through the
 * shared bar painter.
 */
#include "foundation/Common/ToolBarView.h"

#include "foundation/Common/BarBackgroundPainter.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/UiClassRegistry.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<ToolBarView>(QStringLiteral("ToolBarView"));
    return true;
}();
} // namespace

ToolBarView::ToolBarView(QWidget *parent) : QWidget(parent)
{
    ThemeCenter::repaintOnChange(this);
}

void ToolBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    // A line one unit wide centred at y 0.5 covers 0 to 1, the first row.
    BarBackgroundPainter::paint(painter, area, QLineF(0, 0.5, area.width(), 0.5));
}
