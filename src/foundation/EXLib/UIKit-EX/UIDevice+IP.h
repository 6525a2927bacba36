#pragma once

#include <QString>
#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>

// The machine's network addresses (IPv4, dotted) and host name, and conversions between socket
// addresses and "address:port" text. Lookups print a resolver failure to the error output with
// the prefix "resolv"; everything else answers null (or false) on failure.
namespace UIDevice_IP {

// "192.168.1.5:8080" for an IPv4 address; null for none or another family.
QString vl_stringFromAddress(const sockaddr *address);
// Fills the family and the address (the port is left as it was); false for empty or bad text,
// and then the structure is untouched.
bool vl_addressFromString(const QString &text, sockaddr_in *address);
// The host name followed by ".local".
QString vl_hostname();
QString vl_getIPAddressForHost(const QString &host);
QString vl_localIPAddress();
// The address of the first Wi-Fi or Ethernet interface that is up (a desktop's counterpart of
// the phone's Wi-Fi interface); null when there is none.
QString vl_localWiFiIPAddress();
// The addresses of every Wi-Fi and Ethernet interface, in the system's order; empty when none.
QStringList vl_localAllIPAddress();
// The machine's address as the sites table's "addressLookup" service sees it (its whole plain-text
// answer), fetched synchronously; when the fetch fails, the failure's description instead.
QString vl_externalIPAddress();

} // namespace UIDevice_IP
