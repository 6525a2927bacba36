#pragma once

// The platform's own views that interface files may name ("ScrollView", "TableView"): registered
// with UiClassRegistry on the first call, so a loader calls this before it reads such a file.
namespace PlatformUiClasses {

void ensureRegistered();

} // namespace PlatformUiClasses
