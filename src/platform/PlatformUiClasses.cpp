#include "PlatformUiClasses.h"

#include "ScrollView.h"
#include "SearchBar.h"
#include "TableView.h"
#include "UiClassRegistry.h"

namespace PlatformUiClasses {

void ensureRegistered()
{
    if (!UiClassRegistry::hasWidget(QStringLiteral("ScrollView")))
        UiClassRegistry::registerWidget<ScrollView>(QStringLiteral("ScrollView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("TableView")))
        UiClassRegistry::registerWidget<TableView>(QStringLiteral("TableView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("SearchBar")))
        UiClassRegistry::registerWidget<SearchBar>(QStringLiteral("SearchBar"));
}

} // namespace PlatformUiClasses
