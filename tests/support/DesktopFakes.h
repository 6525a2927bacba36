#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stand-ins for the desktop around the app in tests: scheme handlers named in the private home's
// mimeapps.list, a recording "xdg-email" first on PATH, and a catcher of QDesktopServices::openUrl.
namespace DesktopFakes {

// Names a handler for each scheme (and for no other) in $XDG_CONFIG_HOME/mimeapps.list.
void setSchemeHandlers(const QStringList &schemes);
// Puts a script named xdg-email first on PATH that writes its arguments (each ended by a NUL) into
// recordedMailArguments() and copies an attachment beside them (the original may be gone later).
void installRecordingMailProgram();
// The arguments of the last run of the recording mail program (waits up to `waitMs` for it).
QStringList recordedMailArguments(int waitMs = 5000);
// The bytes of the attachment of that run.
QByteArray recordedMailAttachment();
void clearRecordedMail();

} // namespace DesktopFakes

// Catches what the app opens through QDesktopServices for the given schemes while it lives.
class UrlOpenCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlOpenCatcher(const QStringList &schemes);
    ~UrlOpenCatcher() override;
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};
