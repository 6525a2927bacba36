/*
 * Registers AdContentView during static initialisation, so that interface files can create it by
 * name.
 */
#include "screens/Ad/AdContentView.h"

#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("AdContentView"), [](QWidget *parent) -> QWidget * { return new AdContentView(parent); });
    return true;
}();
} // namespace
