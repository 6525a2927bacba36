/*
 * Watches the network through three long-lived monitors and one optional monitor for a local
 * address. Registering creates the three on first use, starts them and then observes their change
 * notification, which reachabilityChanged turns into a delegate call. The reachability questions
 * are put to the monitors directly and do not depend on a notification having arrived. Before the
 * first registration there are no monitors, and the answers are all false.
 */
#include "foundation/Common/VLNetWorkMode.h"

#include "platform/AppLog.h"
#include "platform/NotificationCenter.h"
#include "platform/Sites.h"

#include <QCoreApplication>
#include <QDebug>

VLNetWorkMode::VLNetWorkMode() = default;

// The application object becomes the parent and deletes the watcher with it; the guarded pointer
// then turns null, and a later call makes a new one instead of returning a dangling pointer.
VLNetWorkMode *VLNetWorkMode::defaultCenter()
{
    static QPointer<VLNetWorkMode> shared;
    if (!shared) {
        shared = new VLNetWorkMode;
        if (QCoreApplication *app = QCoreApplication::instance())
            shared->setParent(app);
    }
    return shared;
}

QString VLNetWorkMode::probeHost()
{
    return Sites::host(QStringLiteral("userAgentProbe"));
}

void VLNetWorkMode::setRegisterNotify(bool registered)
{
    m_isRegisterNotify = registered;
    Q_EMIT isRegisterNotifyChanged(registered);
}

void VLNetWorkMode::registerForNetworkReachabilityNotifications()
{
    if (m_isRegisterNotify)
        return;
    // Set before the monitors are started, so a nested call returns at the test above instead of
    // registering twice.
    setRegisterNotify(true);
    if (!m_mReachable)
        m_mReachable = NetworkReachability::forInternet(this);
    m_mReachable->startNotifier();
    if (!m_mWifiReach)
        m_mWifiReach = NetworkReachability::forLocalWiFi(this);
    m_mWifiReach->startNotifier();
    if (!m_mHostReach)
        m_mHostReach = NetworkReachability::forHost(probeHost(), this);
    m_mHostReach->startNotifier();
    NotificationCenter::defaultCenter().addObserver(this, NetworkReachability::changedNotification(),
                                                    [this](const Notification &n) { reachabilityChanged(n); });
}

void VLNetWorkMode::unsubscribeFromNetworkReachabilityNotifications()
{
    if (!m_isRegisterNotify)
        return;
    // The observer goes first, so stopping the monitors can not reach the delegate through it. The
    // monitors themselves are kept for the next registration.
    NotificationCenter::defaultCenter().removeObserver(this, NetworkReachability::changedNotification());
    for (NetworkReachability *monitor : {m_mReachable.data(), m_mWifiReach.data(), m_mHostReach.data()}) {
        if (monitor)
            monitor->stopNotifier();
    }
    setRegisterNotify(false);
}

// One yes is enough, and a monitor that does not exist counts as no. As the monitors watch
// different targets, the Wi-Fi and WWAN questions can both be answered yes. The local address
// monitor is not asked.
template <typename Test>
bool VLNetWorkMode::anyMonitor(Test test) const
{
    for (NetworkReachability *monitor : {m_mReachable.data(), m_mWifiReach.data(), m_mHostReach.data()}) {
        if (monitor && test(monitor))
            return true;
    }
    return false;
}

bool VLNetWorkMode::isNetworkReachable() const
{
    return anyMonitor([](NetworkReachability *m) { return m->isReachable(); });
}

bool VLNetWorkMode::isNetworkReachableViaWWAN() const
{
    return anyMonitor([](NetworkReachability *m) { return m->isReachableViaWWAN(); });
}

bool VLNetWorkMode::isNetworkReachableViaWIFI() const
{
    return anyMonitor([](NetworkReachability *m) { return m->isReachableViaWiFi(); });
}

bool VLNetWorkMode::isNetworkReachableApple() const
{
    return m_mHostReach && m_mHostReach->isReachable();
}

void VLNetWorkMode::reachabilityChanged(const Notification &notification)
{
    auto *monitor = qobject_cast<NetworkReachability *>(notification.object.value<QObject *>());
    if (!monitor)
        return;
    // The status is that of the one monitor that reported, not a combined answer; when it is
    // neither Wi-Fi nor WWAN, the delegate gets false for both.
    const NetworkStatusSource::Status status = monitor->currentReachabilityStatus();
    if (m_nwDelegate)
        m_nwDelegate->netWorkChangedVialidWifi(status == NetworkStatusSource::ReachableViaWiFi,
                                               status == NetworkStatusSource::ReachableViaWWAN);
}

bool VLNetWorkMode::setUpLocalReachableIP(const QString &address)
{
    if (address.isNull())
        return false;
    unSetUpLocalReachableIP();
    QHostAddress parsed;
    if (!parsed.setAddress(address) || parsed.protocol() != QAbstractSocket::IPv4Protocol)
        parsed = QHostAddress(QHostAddress::AnyIPv4);  // as the zero address the text failed to give
    m_mLocalIPReach = NetworkReachability::forAddress(parsed, this);
    m_mLocalIPReach->startNotifier();
    if (m_mLocalIPReach->isReachable())
        qCDebug(lcMolan).noquote() << QStringLiteral("Local reachable:%1").arg(address);
    return true;
}

void VLNetWorkMode::unSetUpLocalReachableIP()
{
    if (NetworkReachability *monitor = m_mLocalIPReach) {
        // Cleared before the monitor is stopped and deleted, so code that runs meanwhile finds no
        // local monitor rather than one on its way out.
        m_mLocalIPReach = nullptr;
        monitor->stopNotifier();
        delete monitor;
    }
}
