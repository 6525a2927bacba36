#pragma once

#include <QString>

// The video sites whose players the video pass rewrites, by their roles in the sites table
// (resources/sites.plist): the host a player address must belong to, and the addresses of the
// sites' playlist services.
class BBSVideoSites {
public:
    BBSVideoSites() = delete;

    // The text an element's address must contain to be looked at: the role host's registrable
    // domain ("youku.test"); null when the role is not configured.
    static QString domainOf(const QString &role);
    // Whether the address's host belongs to the role's registrable domain.
    static bool belongsTo(const QString &address, const QString &role);
    // The role's base URL followed by the path; null when the role is not configured.
    static QString url(const QString &role, const QString &path);
    // Whether the text contains the role's host name.
    static bool mentionsHost(const QString &text, const QString &role);

    // The Tudou API's application key.
    static QString tudouAppKey() { return QStringLiteral("6f1c3b8e2a9d4750"); }
};
