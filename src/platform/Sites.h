#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Every host the app talks to, by role ("forumServer", "passport", "makerServer", …), from the
// resource sites.plist, read once. Host names are configuration, not code.
namespace Sites {

// The base URL of a role without a trailing slash ("http://bbs.molan.test"), or a null string
// for an unknown role.
QString baseUrl(const QString &role);
// The host name of a role ("bbs.molan.test").
QString host(const QString &role);
// baseUrl(role) + path (path starts with '/').
QString url(const QString &role, const QString &path);
QStringList roles();
// Whether `host` is the role's host or a host below the role host's registrable domain by the
// public suffix list (dot-boundary match, never "contains"); a role whose host is an address or a
// public suffix matches its own host only.
bool isHostOfRoleDomain(const QString &role, const QString &host);

} // namespace Sites
