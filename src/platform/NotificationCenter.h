#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// One posted notification: its name, its object and its user info.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
    const void *sender = nullptr;  // identity of the poster, for observers that filter by it
};

// The app's notification centre: observers register for a name (optionally for one sender);
// a post reaches them synchronously on the posting thread, in the order they registered. An
// observer is a QObject and goes away with it; its registrations end when it is destroyed.
// Safe from any thread: the registrations are locked, and no lock is held while an observer runs
// (so observers may post, add and remove registrations themselves).
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Registers `callback` for `name` (empty: every name). With `sender` set, only posts made with
    // that sender reach it. Answers a token for removeObserver(token).
    int addObserver(QObject *observer, const QString &name, Callback callback, const void *sender = nullptr);
    // Removes the observer's registrations for `name` (every name when empty).
    void removeObserver(QObject *observer, const QString &name = QString());
    void removeObserver(int token);

    void postNotification(const QString &name, const QVariant &object = QVariant(),
                          const QVariantMap &userInfo = QVariantMap(), const void *sender = nullptr);
    // Posts on the main thread (queued when called from another thread, synchronous on it).
    void postNotificationOnMainThread(const QString &name, const QVariant &object = QVariant(),
                                      const QVariantMap &userInfo = QVariantMap());

    int observerCount(const QString &name) const;

private:
    NotificationCenter() = default;
    struct Entry {
        int token;
        QPointer<QObject> observer;
        QString name;
        const void *sender;
        Callback callback;
    };
    void forgetObserver(QObject *observer);
    // Takes the matching registrations out (with the lock held); the caller lets them go after
    // unlocking, since a callback may own an object whose end comes back here.
    QList<Entry> takeEntries(const std::function<bool(const Entry &)> &matches);

    mutable QMutex m_mutex;  // guards the three below
    QList<Entry> m_entries;
    QHash<QObject *, QMetaObject::Connection> m_watched;
    int m_nextToken = 1;
};
