/*
 * Supplies the status that monitors read, either from an injected source or from one built over
 * QNetworkInformation on first use. current() looks for the injected source at each call, so
 * setCurrent() takes effect at the next one. The system source reduces reachability to two answers
 * and passes the change signal on as changed().
 */
#include "platform/NetworkStatusSource.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>

namespace {

class SystemNetworkStatusSource : public NetworkStatusSource {
public:
    SystemNetworkStatusSource()
    {
        if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::load(QNetworkInformation::Feature::Reachability))
            m_info = QNetworkInformation::instance();
        if (m_info)
            connect(m_info, &QNetworkInformation::reachabilityChanged, this, &NetworkStatusSource::changed);
    }

    Status status() const override
    {
        if (!m_info)
            return ReachableViaWiFi;
        switch (m_info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
            return NotReachable;
        case QNetworkInformation::Reachability::Unknown:  // a backend that cannot tell: assume on line
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            break;
        }
        return ReachableViaWiFi;
    }

private:
    QPointer<QNetworkInformation> m_info;
};

// A QPointer, so current() falls back to the system's source once an injected one is destroyed.
QPointer<NetworkStatusSource> g_injected;

} // namespace

NetworkStatusSource *NetworkStatusSource::current()
{
    if (g_injected)
        return g_injected;
    // The application object, when there is one, owns the system source; after its deletion this
    // reads null and the next call makes another.
    static QPointer<NetworkStatusSource> system;
    if (!system) {
        system = new SystemNetworkStatusSource;
        if (QCoreApplication *app = QCoreApplication::instance())
            system->setParent(app);
    }
    return system;
}

void NetworkStatusSource::setCurrent(NetworkStatusSource *source)
{
    g_injected = source;
}
