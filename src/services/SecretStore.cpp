/*
 * Keeps passwords in a memory map in front of the desktop's secret service. Reads try the memory
 * first and fill it from the service; writes and removals change the memory under the mutex and
 * then go to the service when called on the main thread. Each exchange is a keychain job that
 * runJob() turns into a blocking call with a time limit. A failure that means no service switches
 * the store to memory alone for the rest of the process.
 */
#include "services/SecretStore.h"

#include "platform/RunLoopWait.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

namespace {

// A secret service that has not answered by then is taken as absent.
constexpr int kJobLimitMs = 5000;

// Runs a job to its end in the run loop; answers its error (NoError on success), OtherError when
// it did not end in time.
QKeychain::Error runJob(QKeychain::Job *job)
{
    // The handler below writes to these locals by reference, which is why it is disconnected
    // before the function returns: a job that ends late would otherwise write to a dead stack
    // frame.
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, job, [&](QKeychain::Job *finished) {
        error = finished->error();
        done = true;
    });
    // The job must outlive its finished signal, because readFromService() takes the text from it
    // after this function returns. deleteLater() below leaves it alive until control is back in
    // the event loop.
    job->setAutoDelete(false);
    job->start();
    if (!RunLoopWait::waitUntil([&] { return done; }, kJobLimitMs, 5))
        error = QKeychain::OtherError;
    QObject::disconnect(job, nullptr, nullptr, nullptr);
    job->deleteLater();
    return error;
}

// A timeout arrives here as OtherError and counts as missing, so a silent service costs one wait
// and not one per call. EntryNotFound is a normal answer and is not listed.
bool serviceMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError
        || error == QKeychain::NotImplemented || error == QKeychain::AccessDenied;
}

} // namespace

SecretStore &SecretStore::shared()
{
    static SecretStore store;
    return store;
}

QString SecretStore::serviceName()
{
    return QStringLiteral("Molan");
}

bool SecretStore::onMainThread() const
{
    // Without an application object there is no main thread to compare with, and the answer is
    // false.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool SecretStore::secretServiceAvailable() const
{
    QMutexLocker locker(&m_mutex);
    return m_serviceAvailable;
}

void SecretStore::forgetMemory()
{
    QMutexLocker locker(&m_mutex);
    // The service's availability is not reset, so a service found missing stays unused.
    m_memory.clear();
    m_removed.clear();
}

void SecretStore::setPassword(const QString &account, const QString &password)
{
    if (account.isEmpty())
        return;
    if (password.isEmpty()) {
        removePassword(account);
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        // An unchanged password ends here. Settings hands its password over at every save, and
        // this spares a keychain job each time.
        if (m_memory.value(account) == password && m_memory.contains(account))
            return;
        m_memory.insert(account, password);
        // The account has a password again, so a later removal must reach the service.
        m_removed.remove(account);
    }
    // The lock is released by now and has to be: the service calls take the same non-recursive
    // mutex, and the job's wait lets other events run.
    if (onMainThread())
        writeToService(account, password);
}

QString SecretStore::password(const QString &account)
{
    if (account.isEmpty())
        return QString();
    {
        QMutexLocker locker(&m_mutex);
        const auto found = m_memory.constFind(account);
        if (found != m_memory.constEnd())
            return found.value();
    }
    QString kept;
    if (onMainThread() && readFromService(account, &kept) && !kept.isEmpty()) {
        QMutexLocker locker(&m_mutex);
        m_memory.insert(account, kept);
        return kept;
    }
    return QString();
}

void SecretStore::removePassword(const QString &account)
{
    if (account.isEmpty())
        return;
    {
        QMutexLocker locker(&m_mutex);
        const bool held = m_memory.remove(account) > 0;
        // An account not in memory may still have an entry from an earlier run, so its first
        // removal goes to the service; repeating it stops here.
        if (!held && m_removed.contains(account))
            return;
        m_removed.insert(account);
    }
    if (onMainThread())
        deleteFromService(account);
}

bool SecretStore::writeToService(const QString &account, const QString &password)
{
    if (!secretServiceAvailable())
        return false;
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    // Refuses QtKeychain's plain-text fallback, so that without a secret service the job fails
    // instead of storing the password unencrypted.
    job->setInsecureFallback(false);
    job->setKey(account);
    job->setTextData(password);
    const QKeychain::Error error = runJob(job);
    if (serviceMissing(error)) {
        QMutexLocker locker(&m_mutex);
        m_serviceAvailable = false;
    }
    return error == QKeychain::NoError;
}

bool SecretStore::readFromService(const QString &account, QString *password)
{
    if (!secretServiceAvailable())
        return false;
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setInsecureFallback(false);
    job->setKey(account);
    const QKeychain::Error error = runJob(job);
    if (error == QKeychain::NoError)
        *password = job->textData();
    else if (serviceMissing(error)) {
        QMutexLocker locker(&m_mutex);
        m_serviceAvailable = false;
    }
    return error == QKeychain::NoError;
}

bool SecretStore::deleteFromService(const QString &account)
{
    if (!secretServiceAvailable())
        return false;
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setInsecureFallback(false);
    job->setKey(account);
    const QKeychain::Error error = runJob(job);
    if (serviceMissing(error)) {
        QMutexLocker locker(&m_mutex);
        m_serviceAvailable = false;
    }
    // An entry that was not there is as good as deleted.
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}
