/*
 * Runs xdg-open as a child process for each http or https address that QDesktopServices hands
 * over, and reports how the run ended. install registers the handler, open starts a process, and
 * the process's finished or errorOccurred signal leads to finish, which tells a failure and emits
 * ended. The caller of QDesktopServices has its answer before that, so the outcome can reach it
 * only through the signal.
 */
#include "platform/DesktopOpener.h"

#include "platform/DesktopBrowser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https")};
} // namespace

DesktopOpener *DesktopOpener::install(QObject *owner)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return nullptr;
    auto *opener = new DesktopOpener(program, owner);
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, opener, "open");
    return opener;
}

DesktopOpener::DesktopOpener(const QString &program, QObject *owner) : QObject(owner), m_program(program)
{
}

DesktopOpener::~DesktopOpener()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
    // An opener still running may be the browser's parent: it goes with the app, untold.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        process->disconnect(this);
}

void DesktopOpener::open(const QUrl &address)
{
    // Each address gets its own process, a child of the opener, so runs can overlap and the
    // destructor can find those still going.
    auto *process = new QProcess(this);
    // The browser it starts inherits these: never a pipe that dies with the opener.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process, address](int status, QProcess::ExitStatus how) {
        if (how == QProcess::NormalExit && status == 0)
            finish(process, address, true, QString());
        else
            finish(process, address, false, how == QProcess::NormalExit ? QStringLiteral("ended with status %1").arg(status)
                                                                          : QStringLiteral("crashed"));
    });
    // A process that fails to start emits no finished signal, so it is told from here; a crash
    // arrives through finished as well and is left to that one.
    connect(process, &QProcess::errorOccurred, this, [this, process, address](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(process, address, false, QStringLiteral("did not start"));
    });
    process->start(m_program, {address.toString(QUrl::FullyEncoded)});
}

void DesktopOpener::finish(QProcess *process, const QUrl &address, bool opened, const QString &why)
{
    // Disconnected first, so no later signal of this process leads here again; deleteLater,
    // because this runs inside a signal of the process itself.
    process->disconnect(this);
    process->deleteLater();
    if (!opened)
        DesktopBrowser::tellUnopened(address, QStringLiteral("%1 %2").arg(m_program, why));
    Q_EMIT ended(address, opened);
}
