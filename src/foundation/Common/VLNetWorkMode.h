#pragma once

#include "platform/NetworkReachability.h"
#include "foundation/Common/VLNetWorkChangeDelegate.h"

#include <QObject>
#include <QPointer>

struct Notification;

// The app's one reachability watcher: monitors for the internet, the local Wi-Fi and a probe host
// (the sites table's "userAgentProbe" host), and on demand one local address. It answers whether
// there is a network and tells its delegate (held without ownership: its owner clears it) of
// every change any monitor reports, so one change may give several calls.
class VLNetWorkMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRegisterNotify READ isRegisterNotify NOTIFY isRegisterNotifyChanged)
public:
    static VLNetWorkMode *defaultCenter();

    void registerForNetworkReachabilityNotifications();
    void unsubscribeFromNetworkReachabilityNotifications();
    bool isRegisterNotify() const { return m_isRegisterNotify; }

    bool isNetworkReachable() const;
    bool isNetworkReachableViaWWAN() const;
    bool isNetworkReachableViaWIFI() const;
    bool isNetworkReachableApple() const;

    void reachabilityChanged(const Notification &notification);

    bool setUpLocalReachableIP(const QString &address);
    void unSetUpLocalReachableIP();

    VLNetWorkChangeDelegate *nwDelegate() const { return m_nwDelegate; }
    void setNwDelegate(VLNetWorkChangeDelegate *delegate) { m_nwDelegate = delegate; }
    NetworkReachability *mReachable() const { return m_mReachable; }
    NetworkReachability *mWifiReach() const { return m_mWifiReach; }
    NetworkReachability *mHostReach() const { return m_mHostReach; }
    NetworkReachability *mLocalIPReach() const { return m_mLocalIPReach; }

    // The host the probe monitor watches.
    static QString probeHost();

Q_SIGNALS:
    void isRegisterNotifyChanged(bool registered);

private:
    VLNetWorkMode();
    template <typename Test>
    bool anyMonitor(Test test) const;
    void setRegisterNotify(bool registered);

    bool m_isRegisterNotify = false;
    VLNetWorkChangeDelegate *m_nwDelegate = nullptr;
    QPointer<NetworkReachability> m_mReachable;
    QPointer<NetworkReachability> m_mWifiReach;
    QPointer<NetworkReachability> m_mHostReach;
    QPointer<NetworkReachability> m_mLocalIPReach;
};
