#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starting the app's own executable from a test.
namespace AppProcess {

// Whether the process has installed its own handler for the signal: bit (n-1) of SigCgt in
// /proc/<pid>/status. Waiting for it, rather than a fixed time, keeps a test sound on a busy machine.
bool catchesSignal(qint64 pid, int signalNumber);

// The app offscreen, its data and its lock in the given folders.
QProcessEnvironment environment(const QString &dataDir, const QString &runtimeDir);

// The lines of the storage alert the app told, from its log (its diagnostics on).
QStringList toldLines(const QByteArray &log);

} // namespace AppProcess
