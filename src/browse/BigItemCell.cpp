/*
 * Registers a maker for BigItemCell during static initialisation, so the widget can be created by
 * class name.
 */
#include "BigItemCell.h"

#include "UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("BigItemCell"), [](QWidget *parent) -> QWidget * {
        return new BigItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace
