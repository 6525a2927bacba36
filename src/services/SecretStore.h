#pragma once

#include <QHash>
#include <QSet>
#include <QMutex>
#include <QString>

// Passwords by account name, kept in the desktop's secret store (the Secret Service, through
// QtKeychain) and never in a file or a log. Where no secret store answers, a password lives in
// this process's memory only and is gone when the app ends.
//
// The secret store is reached from the main thread only (each job waits in the run loop, with a
// limit); from any other thread the store answers and keeps what the memory holds.
class SecretStore {
public:
    static SecretStore &shared();

    // Keeps the password (an empty or null password removes it).
    void setPassword(const QString &account, const QString &password);
    // The password of the account; null when none is kept.
    QString password(const QString &account);
    void removePassword(const QString &account);

    // Whether the last exchange with the desktop's secret store worked.
    bool secretServiceAvailable() const;
    // Forgets what the memory holds (the secret store keeps its own), as a new process would start.
    void forgetMemory();

    // The service name the passwords are kept under.
    static QString serviceName();

private:
    SecretStore() = default;
    bool onMainThread() const;
    bool writeToService(const QString &account, const QString &password);
    bool readFromService(const QString &account, QString *password);
    bool deleteFromService(const QString &account);

    mutable QMutex m_mutex;
    QHash<QString, QString> m_memory;
    QSet<QString> m_removed;  // accounts whose password is known to be gone from the service
    bool m_serviceAvailable = true;  // until an exchange fails for want of a service
};
