#pragma once

#include <QObject>

// Where the app learns whether there is a network and through what. The system source follows
// QNetworkInformation when a backend is there; a desktop without one counts as on line through
// Wi-Fi (Ethernet counts as Wi-Fi; a desktop never reports the cellular network). Tests put a
// source of their own in its place.
class NetworkStatusSource : public QObject {
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    using QObject::QObject;
    virtual Status status() const = 0;

    // The source in use: the system's unless one was set.
    static NetworkStatusSource *current();
    // Replaces the source in use (null goes back to the system's); the caller keeps ownership.
    // Monitors started before keep listening to the source they started with.
    static void setCurrent(NetworkStatusSource *source);

Q_SIGNALS:
    void changed();
};
