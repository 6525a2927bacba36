/*
 * Registers the iPad board index by name with UiClassRegistry during static initialisation.
 */
#include "screens/browse/ListViewController_iPad.h"

#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<ListViewController_iPad>(QStringLiteral("ListViewController_iPad"));
    return true;
}();
} // namespace
