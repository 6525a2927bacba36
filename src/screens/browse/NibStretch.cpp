/*
 * Stores the right margin of opted-in children as a property and later turns it back into a width;
 * record must come before apply.
 */
#include "screens/browse/NibStretch.h"

#include <QVariant>
#include <QWidget>

namespace {
const char *const Margin = "_nibRightMargin";
}

namespace NibStretch {

void record(QWidget *container)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // right() is x + width - 1: a child at 10, 200 wide in 320, gives 320 - 209 - 1 = 110.
        if (child->property("stretchRight").toBool())
            child->setProperty(Margin, container->width() - child->geometry().right() - 1);
    }
}

void apply(QWidget *container)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QVariant margin = child->property(Margin);
        if (!margin.isValid())
            continue;
        const QRect frame = child->geometry();
        // At 400 that child becomes 400 - 10 - 110 = 280 wide.
        child->setGeometry(frame.x(), frame.y(), qMax(0, container->width() - frame.x() - margin.toInt()), frame.height());
    }
}

} // namespace NibStretch
