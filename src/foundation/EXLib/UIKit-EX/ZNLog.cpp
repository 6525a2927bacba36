/*
 * Formats a printf-style message and writes it as one info line to the app's log category, with
 * the source path cut down to its file name.
 */
#include "foundation/EXLib/UIKit-EX/ZNLog.h"

#include "platform/AppLog.h"

#include <QDebug>
#include <QFileInfo>
#include <QString>

#include <cstdarg>

void ZNLog::file(const char *file, const char *function, int lineNumber, const char *format, ...)
{
    if (!format)
        return;
    va_list arguments;
    va_start(arguments, format);
    const QString message = QString::vasprintf(format, arguments);
    va_end(arguments);
    const QString fileName = QFileInfo(QString::fromUtf8(file ? file : "")).fileName();
    // Function and message go in through one arg() call, so a "%1" inside either stays as written.
    qCInfo(lcMolan).noquote() << QStringLiteral("%1:%2 %3; %4")
                             .arg(fileName)
                             .arg(lineNumber)
                             .arg(QString::fromUtf8(function ? function : ""), message);
}
