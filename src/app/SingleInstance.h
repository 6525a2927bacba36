#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running copy of the app per data folder: two copies would write the same settings and
// stores, each over the other's. The first copy holds a lock on the file "molan.lock" in the data
// folder itself, so copies started with different runtime folders (a second login session, a
// desktop that sets none) meet there; the system lets the lock go when the process ends, however it
// ends, so a killed copy leaves nothing in the way. The copy listens on a local socket in its own
// runtime folder and writes that socket's path into the lock file. A later start finds the lock
// held, asks the running copy (at the path the file names, else in its own runtime folder) to raise
// its window, and ends. Where the data folder cannot hold the lock file (a read-only folder), a
// lock file in the runtime folder named after the data folder stands in.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `runtimeDir`: where the socket lives; `dataDir`: the folder a copy owns.
    SingleInstance(const QString &runtimeDir, const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder ($XDG_RUNTIME_DIR), else the app's private temporary folder.
    static QString defaultRuntimeDir();

    // Takes the lock and starts listening; false when another live copy holds it.
    bool becomeTheRunningCopy();
    // As becomeTheRunningCopy, trying again until the copy that holds the lock lets it go (it is
    // ending) or the time is up.
    bool becomeTheRunningCopyWithin(int timeoutMs);
    // Asks the running copy to come forward; false when it could not be reached in time.
    bool askRunningCopyToRaise(int timeoutMs);
    // This copy is ending: a later start no longer reaches it, and waits for the lock instead.
    // The lock itself is held until this object goes.
    void stopListening();

    // The lock file taken (or found held); null before becomeTheRunningCopy.
    QString lockFilePath() const { return m_lockPath; }
    QString serverPath() const { return m_serverPath; }

Q_SIGNALS:
    // A later start asked this copy to come forward.
    void raiseRequested();

private:
    // Opens and locks the file; -1 and *held when another process holds it, -1 alone when the
    // file cannot be opened at all.
    int takeLock(const QString &path, bool *held);
    void listen();

    QString m_dataLockPath;       // in the data folder
    QString m_fallbackLockPath;   // in the runtime folder
    QString m_lockPath;
    int m_lockFd = -1;
    QString m_serverPath;         // this copy's socket
    QString m_runningServerPath;  // the running copy's, as its lock file names it
    std::unique_ptr<QLocalServer> m_server;
};
