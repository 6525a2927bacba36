/*
 * Replaces the desktop services a test would otherwise reach. The mail fake is a shell script that
 * leaves its arguments and attachment as files in the test's home, where the reading functions
 * pick them up; links opened inside the process are caught by UrlOpenCatcher instead. Install the
 * script before the app looks for a mail program, and clear the record before each further mail.
 */
#include "DesktopFakes.h"

#include "TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QString fakesDir() { return TestEnvironment::homeDir() + QStringLiteral("/fake-bin"); }
QString recordFile() { return TestEnvironment::homeDir() + QStringLiteral("/mail-arguments.txt"); }
QString attachmentCopy() { return TestEnvironment::homeDir() + QStringLiteral("/mail-attachment.bin"); }

} // namespace

namespace DesktopFakes {

void setSchemeHandlers(const QStringList &schemes)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/mimeapps.list"));
    // Truncating the file drops the handlers named by an earlier call.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("[Default Applications]\n");
    for (const QString &scheme : schemes)
        file.write(QStringLiteral("x-scheme-handler/%1=fake-%1.desktop\n").arg(scheme).toUtf8());
}

void installRecordingMailProgram()
{
    QDir().mkpath(fakesDir());
    const QString path = fakesDir() + QStringLiteral("/xdg-email");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The script writes to a .part file and renames it last, so once the record exists the
    // arguments are complete and the attachment is copied.
    script.write(QStringLiteral(
        "#!/bin/sh\n"
        "out=\"%1\"\n"
        ": > \"$out.part\"\n"
        "prev=\"\"\n"
        "for a in \"$@\"; do\n"
        "  printf '%s\\0' \"$a\" >> \"$out.part\"\n"
        "  if [ \"$prev\" = \"--attach\" ]; then cp \"$a\" \"%2\"; fi\n"
        "  prev=\"$a\"\n"
        "done\n"
        "mv \"$out.part\" \"$out\"\n").arg(recordFile(), attachmentCopy()).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray pathVariable = qgetenv("PATH");
    // A second install must not put the folder on PATH twice.
    if (!pathVariable.startsWith(fakesDir().toUtf8()))
        qputenv("PATH", fakesDir().toUtf8() + ':' + pathVariable);
}

QStringList recordedMailArguments(int waitMs)
{
    QTest::qWaitFor([] { return QFileInfo::exists(recordFile()); }, waitMs);
    QFile file(recordFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The NUL after the last argument would otherwise give an empty extra entry.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text.split(QChar(0));
}

QByteArray recordedMailAttachment()
{
    QFile file(attachmentCopy());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void clearRecordedMail()
{
    QFile::remove(recordFile());
    QFile::remove(attachmentCopy());
}

} // namespace DesktopFakes

UrlOpenCatcher::UrlOpenCatcher(const QStringList &schemes) : m_schemes(schemes)
{
    // The handler is found by its name, so open has to stay a slot.
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlOpenCatcher::~UrlOpenCatcher()
{
    // Qt keeps a pointer to this object until the scheme is unset.
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
