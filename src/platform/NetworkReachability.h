#pragma once

#include "platform/NetworkStatusSource.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QString>

// One reachability monitor: the internet in general, the local Wi-Fi, a host, or one address.
// It answers from the NetworkStatusSource (no packet is sent to the target) and, while its
// notifier runs, posts changedNotification() with itself as the object whenever its own answer
// changes. The local Wi-Fi monitor sees only Wi-Fi; an address of this machine is always reachable.
class NetworkReachability : public QObject {
    Q_OBJECT
public:
    enum class Target { Internet, LocalWiFi, Host, Address };

    static NetworkReachability *forInternet(QObject *parent = nullptr);
    static NetworkReachability *forLocalWiFi(QObject *parent = nullptr);
    static NetworkReachability *forHost(const QString &host, QObject *parent = nullptr);
    static NetworkReachability *forAddress(const QHostAddress &address, QObject *parent = nullptr);
    ~NetworkReachability() override;

    static QString changedNotification();

    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const { return m_notifying; }

    NetworkStatusSource::Status currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatusSource::NotReachable; }
    bool isReachableViaWiFi() const { return currentReachabilityStatus() == NetworkStatusSource::ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return currentReachabilityStatus() == NetworkStatusSource::ReachableViaWWAN; }

    Target target() const { return m_target; }
    QString host() const { return m_host; }
    QHostAddress address() const { return m_address; }

private:
    NetworkReachability(Target target, QObject *parent);
    void checkForChange();

    Target m_target;
    QString m_host;
    QHostAddress m_address;
    bool m_notifying = false;
    NetworkStatusSource::Status m_lastStatus = NetworkStatusSource::NotReachable;
    QMetaObject::Connection m_sourceConnection;
};
