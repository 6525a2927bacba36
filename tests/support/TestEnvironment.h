#pragma once

#include <QString>

class SampleForum;

// The ground every test executable stands on: a private home folder (so the app's Documents,
// caches and defaults never touch the user's), and the sample forum reached as the desktop proxy.
namespace TestEnvironment {

// Before the application object exists: a fresh temporary HOME and XDG folders for this process.
void prepareBeforeApplication();
// After it exists: nothing yet; the forum starts on first use of forum().
void prepareAfterApplication();

// The process-wide sample forum, started on first use on a free port, with http_proxy pointing
// at it and the system proxy configuration switched on.
SampleForum &forum();
// Ends the forum's server thread while the application still exists: a request still being
// answered at exit (a picture drawn with QPainter) must not outlive the GUI it paints with.
void stopForum();

// tests/data, or a file in it.
QString dataDir();
QString dataFile(const QString &relativePath);
// The private home folder of this test process.
QString homeDir();

} // namespace TestEnvironment
