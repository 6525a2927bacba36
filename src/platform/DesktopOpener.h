#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QProcess;

// The desktop's opener (xdg-open) as the app's handler of web addresses. Qt starts the opener and
// forgets it, so an opener that ends in failure (no browser found, the browser would not start)
// left the user with a click that did nothing; run here, its end is watched and a failure is
// told as DesktopBrowser tells one.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    // Makes an opener, owned by `owner`, the handler of "http" and "https" addresses; none when
    // the desktop has no xdg-open on its path (Qt's own way of opening then stays).
    static DesktopOpener *install(QObject *owner);
    ~DesktopOpener() override;

    QString program() const { return m_program; }

public Q_SLOTS:
    // Runs the opener for the address; its failure is told when it ends.
    void open(const QUrl &address);

Q_SIGNALS:
    // A run of the opener ended; `opened` is whether it reported success.
    void ended(const QUrl &address, bool opened);

private:
    DesktopOpener(const QString &program, QObject *owner);
    void finish(QProcess *process, const QUrl &address, bool opened, const QString &why);

    QString m_program;
};
