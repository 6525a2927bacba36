#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running copy of the app per data folder: two copies would write the same settings and
// stores. The first copy holds a lock file in the user's runtime folder and listens on a local
// socket next to it; a later start finds the lock held, asks the running copy to raise its window
// and ends. Both are keyed by the data folder, so copies run under two different homes side by
// side. A lock left by a killed copy is stale (its process is gone) and taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `runtimeDir`: where the lock and the socket live; `dataDir`: the folder a copy owns.
    SingleInstance(const QString &runtimeDir, const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder ($XDG_RUNTIME_DIR), else the app's private temporary folder.
    static QString defaultRuntimeDir();

    // Takes the lock and starts listening; false when another live copy holds it.
    bool becomeTheRunningCopy();
    // Asks the running copy to come forward; false when it could not be reached in time.
    bool askRunningCopyToRaise(int timeoutMs);

    QString lockFilePath() const { return m_lock.fileName(); }
    QString serverPath() const { return m_serverPath; }

Q_SIGNALS:
    // A later start asked this copy to come forward.
    void raiseRequested();

private:
    QLockFile m_lock;
    QString m_serverPath;
    std::unique_ptr<QLocalServer> m_server;
};
