#pragma once

#include <QString>

// The app's folders. Documents holds what the user's data lives in (defaults, stores, working
// copies); Caches what can be rebuilt; the temporary folder what lives for one run; resources
// what the app ships. Folders are made on first use.
namespace AppPaths {

QString documentsDir();
QString cachesDir();
// Private to this user (mode 0700); when the usual place in the system's temporary folder is
// not, a fresh one of its own is used for the rest of the run.
QString temporaryDir();
// The shipped resources: $MOLAN_RESOURCES_DIR, else <exe>/../share/molan/resources when installed,
// else the source tree's resources/ (build tree and tests).
QString resourcesDir();
// The folder of the app's private data (the user-defaults file lives here).
QString dataDir();

QString documentsFile(const QString &name);
QString cachesFile(const QString &name);
QString temporaryFile(const QString &name);
// A resource the build makes (not in the source tree) comes from the build tree's resources.
QString resourceFile(const QString &name);

} // namespace AppPaths
