#pragma once

#include <QString>

// The app's identity as the maker's server and the stores know it.
namespace AppInfo {
// The bundle identifier that names the app's folder on the maker's server ("/apps/<id>/…").
QString bundleIdentifier();
// The running version, "major.minor[.patch]".
QString version();
// The name shown to the user.
QString displayName();
}
