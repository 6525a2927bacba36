/*
 * Supports tests that run the app as a child process: one helper builds the child's environment,
 * one reads /proc for the signals it handles, and one takes the alert lines out of its log.
 */
#include "AppProcess.h"

#include <QFile>

namespace AppProcess {

bool catchesSignal(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The mask is hexadecimal with the lowest signal in the lowest bit: signal 15 is bit
            // 14, hex 4000.
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (quint64(1) << (signalNumber - 1)));
        }
    }
    return false;
}

QProcessEnvironment environment(const QString &dataDir, const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

QStringList toldLines(const QByteArray &log)
{
    QStringList lines;
    for (const QByteArray &line : log.split('\n')) {
        const int at = line.indexOf("storage alert line: ");
        // The marker is 20 characters long, so the text kept starts right behind it.
        if (at >= 0)
            lines.append(QString::fromUtf8(line.mid(at + 20)));
    }
    return lines;
}

} // namespace AppProcess
