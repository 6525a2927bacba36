#include "platform/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace {

// The managers of one thread: the one new requests go through, and those being dropped.
struct ThreadManagers {
    QPointer<QNetworkAccessManager> current;
    QList<QPointer<QNetworkAccessManager>> dropping;

    ~ThreadManagers()
    {
        // A worker thread ends: its managers go with it (the main thread's are the application's).
        if (!isMainThread()) {
            for (const QPointer<QNetworkAccessManager> &manager : std::as_const(dropping))
                delete manager.data();
            delete current.data();
        }
    }
    static bool isMainThread()
    {
        QCoreApplication *app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
};

ThreadManagers &managers()
{
    if (ThreadManagers::isMainThread()) {
        static ThreadManagers mainManagers;
        return mainManagers;
    }
    static QThreadStorage<ThreadManagers *> workerManagers;
    if (!workerManagers.hasLocalData())
        workerManagers.setLocalData(new ThreadManagers);
    return *workerManagers.localData();
}

QList<QNetworkReply *> repliesOf(const QNetworkAccessManager *manager)
{
    // The manager parents every reply it makes until the reply is deleted.
    return manager ? manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly) : QList<QNetworkReply *>();
}

// Deletes a manager being dropped once no reply of its is left; looked at again as each goes.
void deleteWhenIdle(QNetworkAccessManager *manager)
{
    const QList<QNetworkReply *> replies = repliesOf(manager);
    if (replies.isEmpty()) {
        managers().dropping.removeAll(manager);
        manager->deleteLater();
        return;
    }
    for (QNetworkReply *reply : replies) {
        // Queued: the reply is wholly gone from its parent by then.
        QObject::connect(reply, &QObject::destroyed, manager, [manager] { deleteWhenIdle(manager); }, Qt::QueuedConnection);
    }
}

} // namespace

namespace NetworkAccess {

QNetworkAccessManager *managerForCurrentThread()
{
    ThreadManagers &own = managers();
    if (!own.current)
        own.current = new QNetworkAccessManager(ThreadManagers::isMainThread() ? QCoreApplication::instance() : nullptr);
    return own.current;
}

void dropKeptConnections(QNetworkAccessManager *manager)
{
    if (!manager || manager->thread() != QThread::currentThread())
        return;
    ThreadManagers &own = managers();
    if (own.current == manager)
        own.current = nullptr;
    else if (own.dropping.contains(manager))
        return;   // already on its way out
    own.dropping.append(manager);
    // Its own caller may still be holding a reply of it.
    QMetaObject::invokeMethod(manager, [manager] { deleteWhenIdle(manager); }, Qt::QueuedConnection);
}

QList<QNetworkReply *> repliesOfCurrentThread()
{
    ThreadManagers &own = managers();
    QList<QNetworkReply *> replies = repliesOf(own.current);
    for (const QPointer<QNetworkAccessManager> &manager : std::as_const(own.dropping))
        replies += repliesOf(manager);
    return replies;
}

} // namespace NetworkAccess
