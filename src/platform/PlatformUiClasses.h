#pragma once

// The platform's own views that interface files may name ("ScrollView", "TableView", "Slider",
// "Switch"): registered with UiClassRegistry on the first call; the interface loader calls this
// before it reads a file.
namespace PlatformUiClasses {

void ensureRegistered();

} // namespace PlatformUiClasses
