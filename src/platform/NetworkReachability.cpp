/*
 * Answers whether a target can be reached by adjusting the shared NetworkStatusSource status for
 * the kind of target, and posts a notification when that answer changes. startNotifier() records
 * the present answer and listens to the source; a change there makes checkForChange() work the
 * answer out afresh and compare it with the recorded one. Host and internet monitors give the
 * source's status as it is.
 */
#include "platform/NetworkReachability.h"

#include "platform/NotificationCenter.h"

#include <QNetworkInterface>

NetworkReachability::NetworkReachability(Target target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
}

NetworkReachability::~NetworkReachability()
{
    stopNotifier();
}

NetworkReachability *NetworkReachability::forInternet(QObject *parent)
{
    return new NetworkReachability(Target::Internet, parent);
}

NetworkReachability *NetworkReachability::forLocalWiFi(QObject *parent)
{
    return new NetworkReachability(Target::LocalWiFi, parent);
}

NetworkReachability *NetworkReachability::forHost(const QString &host, QObject *parent)
{
    auto *monitor = new NetworkReachability(Target::Host, parent);
    monitor->m_host = host;
    return monitor;
}

NetworkReachability *NetworkReachability::forAddress(const QHostAddress &address, QObject *parent)
{
    auto *monitor = new NetworkReachability(Target::Address, parent);
    monitor->m_address = address;
    return monitor;
}

QString NetworkReachability::changedNotification()
{
    return QStringLiteral("NetworkReachabilityChangedNotification");
}

NetworkStatusSource::Status NetworkReachability::currentReachabilityStatus() const
{
    // Checked before the source is asked, so a loopback address or one held by a local interface
    // is reachable even with the network down.
    if (m_target == Target::Address
        && (m_address.isLoopback() || QNetworkInterface::allAddresses().contains(m_address)))
        return NetworkStatusSource::ReachableViaWiFi;
    const NetworkStatusSource::Status status = NetworkStatusSource::current()->status();
    if (m_target == Target::LocalWiFi && status != NetworkStatusSource::ReachableViaWiFi)
        return NetworkStatusSource::NotReachable;
    return status;
}

bool NetworkReachability::startNotifier()
{
    if (m_notifying)
        return true;
    m_notifying = true;
    // The baseline is taken at the start, so changes that came while stopped are not posted.
    m_lastStatus = currentReachabilityStatus();
    m_sourceConnection = connect(NetworkStatusSource::current(), &NetworkStatusSource::changed, this,
                                 &NetworkReachability::checkForChange);
    return true;
}

void NetworkReachability::stopNotifier()
{
    m_notifying = false;
    disconnect(m_sourceConnection);
}

void NetworkReachability::checkForChange()
{
    const NetworkStatusSource::Status status = currentReachabilityStatus();
    // A local Wi-Fi monitor reads both NotReachable and ReachableViaWWAN as NotReachable, so a
    // source going from one to the other posts nothing.
    if (!m_notifying || status == m_lastStatus)
        return;
    // Stored before posting, since observers run inside the post and may cause another check.
    m_lastStatus = status;
    NotificationCenter::defaultCenter().postNotification(changedNotification(),
                                                         QVariant::fromValue(static_cast<QObject *>(this)));
}
