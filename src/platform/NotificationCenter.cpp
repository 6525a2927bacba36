/*
 * Keeps a locked list of registrations and delivers a post by calling the matching callbacks
 * directly. Posting first collects tokens, then looks up and copies each callback under the lock
 * and calls it unlocked. Removal goes through takeEntries(), which moves registrations into a list
 * that the caller destroys after unlocking. One destroyed connection per observer, kept in
 * m_watched, clears out the registrations of an observer that ends without removing them.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(QObject *observer, const QString &name, Callback callback, const void *sender)
{
    // Tokens start at 1, so 0 tells the caller that nothing was registered.
    if (!observer || !callback)
        return 0;
    QMutexLocker lock(&m_mutex);
    const int token = m_nextToken++;
    m_entries.append({token, observer, name, sender, std::move(callback)});
    if (!m_watched.contains(observer)) {
        m_watched.insert(observer, QObject::connect(observer, &QObject::destroyed, [this, observer] {
            forgetObserver(observer);
        }));
    }
    return token;
}

QList<NotificationCenter::Entry> NotificationCenter::takeEntries(const std::function<bool(const Entry &)> &matches)
{
    QList<Entry> taken;
    QList<Entry> kept;
    for (Entry &e : m_entries)
        (matches(e) ? taken : kept).append(std::move(e));
    m_entries = std::move(kept);
    return taken;
}

void NotificationCenter::forgetObserver(QObject *observer)
{
    QList<Entry> gone;  // let go after the lock (declared first, so destroyed last)
    QMutexLocker lock(&m_mutex);
    // QPointers to an object are cleared before destroyed is emitted, so the null test is what
    // finds this observer's entries.
    gone = takeEntries([observer](const Entry &e) { return e.observer.isNull() || e.observer == observer; });
    m_watched.remove(observer);
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    if (!observer)
        return;
    QList<Entry> gone;
    QMutexLocker lock(&m_mutex);
    gone = takeEntries([&](const Entry &e) { return e.observer == observer && (name.isEmpty() || e.name == name); });
    const bool stillObserving = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                            [observer](const Entry &e) { return e.observer == observer; });
    // The destroyed connection must last while a registration under another name remains.
    if (!stillObserving) {
        QObject::disconnect(m_watched.value(observer));
        m_watched.remove(observer);
    }
}

void NotificationCenter::removeObserver(int token)
{
    QList<Entry> gone;
    QMutexLocker lock(&m_mutex);
    gone = takeEntries([token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::postNotification(const QString &name, const QVariant &object,
                                          const QVariantMap &userInfo, const void *sender)
{
    const Notification notification{name, object, userInfo, sender};
    // Snapshot the tokens first: an observer may add or remove registrations while it is called.
    // Each callback is looked up again just before its call (a registration removed meanwhile is
    // not called) and runs without the lock.
    QList<int> tokens;
    {
        QMutexLocker lock(&m_mutex);
        for (const Entry &e : std::as_const(m_entries)) {
            // An entry with a sender misses posts made without one; an entry without a sender
            // takes posts from anyone.
            if ((e.name.isEmpty() || e.name == name) && (!e.sender || e.sender == sender))
                tokens.append(e.token);
        }
    }
    // With tokens 1, 2 and 3 collected, a callback of 1 that removes 3 leaves 3 without a match,
    // so only 1 and 2 are called.
    for (int token : tokens) {
        Callback callback;
        {
            QMutexLocker lock(&m_mutex);
            for (const Entry &e : std::as_const(m_entries)) {
                if (e.token == token && !e.observer.isNull()) {
                    callback = e.callback;
                    break;
                }
            }
        }
        // This copy keeps the function alive if the observer removes its own registration during
        // the call.
        if (callback)
            callback(notification);
    }
}

void NotificationCenter::postNotificationOnMainThread(const QString &name, const QVariant &object,
                                                      const QVariantMap &userInfo)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        postNotification(name, object, userInfo);
        return;
    }
    // The lambda holds copies, since this method returns before the main thread's event loop runs
    // it.
    QMetaObject::invokeMethod(app, [name, object, userInfo] {
        NotificationCenter::defaultCenter().postNotification(name, object, userInfo);
    }, Qt::QueuedConnection);
}

int NotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Registrations for every name are stored with an empty name, so they count only when `name`
    // is empty.
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(),
                                           [&](const Entry &e) { return e.name == name && !e.observer.isNull(); }));
}
