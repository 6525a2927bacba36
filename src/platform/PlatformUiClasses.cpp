/*
 * Ties the class names used in interface files to the platform's widget types through the shared
 * UiClassRegistry.
 */
#include "platform/PlatformUiClasses.h"

#include "platform/ScrollView.h"
#include "platform/SearchBar.h"
#include "platform/Slider.h"
#include "platform/Switch.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

namespace PlatformUiClasses {

// Repeated calls are harmless, since each name is looked up before it is added. The checks are
// separate, so a name already registered elsewhere keeps its class while the others are still
// filled in.
void ensureRegistered()
{
    if (!UiClassRegistry::hasWidget(QStringLiteral("ScrollView")))
        UiClassRegistry::registerWidget<ScrollView>(QStringLiteral("ScrollView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("TableView")))
        UiClassRegistry::registerWidget<TableView>(QStringLiteral("TableView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("Slider")))
        UiClassRegistry::registerWidget<Slider>(QStringLiteral("Slider"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("Switch")))
        UiClassRegistry::registerWidget<Switch>(QStringLiteral("Switch"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("SearchBar")))
        UiClassRegistry::registerWidget<SearchBar>(QStringLiteral("SearchBar"));
}

} // namespace PlatformUiClasses
