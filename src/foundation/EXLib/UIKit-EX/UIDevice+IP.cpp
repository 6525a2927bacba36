/*
 * Answers questions about the machine's IPv4 addresses and converts between socket addresses and
 * text. Local addresses come either from walking the network interfaces or from resolving the
 * machine's own host name, and the two ways may give different answers. The external address needs
 * an HTTP request that blocks the calling thread, and name resolution can block as well.
 */
#include "foundation/EXLib/UIKit-EX/UIDevice+IP.h"

#include "platform/AppLog.h"
#include "platform/HttpRequest.h"
#include "platform/Sites.h"

#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace UIDevice_IP {

namespace {

// Both interface queries share this walk; firstOnly ends it at the first match, so the single
// answer equals the first entry of the full list.
QStringList interfaceAddresses(bool firstOnly)
{
    QStringList found;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const auto type = nic.type();
        if (type != QNetworkInterface::Ethernet && type != QNetworkInterface::Wifi)
            continue;
        if (!(nic.flags() & QNetworkInterface::IsUp) || (nic.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback()) {
                found.append(entry.ip().toString());
                if (firstOnly)
                    return found;
            }
        }
    }
    return found;
}

QString hostName()
{
    char name[255] = {};
    // The length passed is one short of the zero-filled buffer, so the name is terminated even
    // when it is cut.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

} // namespace

QString vl_stringFromAddress(const sockaddr *address)
{
    // The family must be checked before the cast below, which is valid only for an IPv4 address.
    if (!address || address->sa_family != AF_INET)
        return QString();
    const auto *in = reinterpret_cast<const sockaddr_in *>(address);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)))
        return QString();
    // The port is stored in network byte order and has to be swapped to print as the usual number.
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(ntohs(in->sin_port));
}

bool vl_addressFromString(const QString &text, sockaddr_in *address)
{
    if (text.isEmpty() || !address)
        return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1)
        return false;
    address->sin_family = AF_INET;
    address->sin_addr = parsed;
    return true;
}

QString vl_hostname()
{
    const QString name = hostName();
    return name.isNull() ? QString() : name + QStringLiteral(".local");
}

QString vl_getIPAddressForHost(const QString &host)
{
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the sockaddr_in cast further down valid.
    hints.ai_family = AF_INET;
    addrinfo *result = nullptr;
    const int status = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &result);
    if (status != 0 || !result) {
        qCDebug(lcMolan, "resolv %s", gai_strerror(status));
        return QString();
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto *in = reinterpret_cast<const sockaddr_in *>(result->ai_addr);
    // The first result is copied to the local buffer before the list that owns it is freed.
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(result);
    return ok ? QString::fromLatin1(text) : QString();
}

QString vl_localIPAddress()
{
    const QString name = hostName();
    return name.isEmpty() ? QString() : vl_getIPAddressForHost(name);
}

QString vl_localWiFiIPAddress()
{
    const QStringList found = interfaceAddresses(true);
    return found.isEmpty() ? QString() : found.first();
}

QStringList vl_localAllIPAddress()
{
    return interfaceAddresses(false);
}

QString vl_externalIPAddress()
{
    HttpRequest request(QUrl(Sites::url(QStringLiteral("addressLookup"), QStringLiteral("/"))));
    // A failure also comes back as non-address text, so callers cannot take the answer for an
    // address unchecked.
    if (!request.startSynchronous())
        return request.error().localizedDescription();
    return QString::fromUtf8(request.responseData());
}

} // namespace UIDevice_IP
