#pragma once

#include <QString>

// Registrable domains by the public suffix list (libpsl, the data Qt's cookie jar also uses): the
// public suffix and the one label before it, so "bbs.molan.com.cn" belongs to "molan.com.cn", not
// to "com.cn". A top-level name the list does not know ("test") counts as a public suffix.
namespace RegistrableDomain {

// The registrable domain of a host, in lower case and without a trailing dot; null for an
// address (IPv4 or IPv6), a public suffix itself ("com.cn", a bare top-level name) and an empty
// host: none of those has a domain that other hosts share.
QString of(const QString &host);
// Whether `host` is `domain` or a host below it (dot-boundary match, never "contains").
bool isWithin(const QString &host, const QString &domain);
// Whether `host` is `reference` itself or a host below the reference's registrable domain; a
// reference without one (an address, a public suffix) has no hosts beside itself.
bool sharesDomainWith(const QString &host, const QString &reference);

} // namespace RegistrableDomain
