#include "PlatformUiClasses.h"

#include "ScrollView.h"
#include "SearchBar.h"
#include "Slider.h"
#include "Switch.h"
#include "TableView.h"
#include "UiClassRegistry.h"

namespace PlatformUiClasses {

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
