#include "forum/parsers/BBSVideoSites.h"

#include "platform/RegistrableDomain.h"
#include "platform/Sites.h"

#include <QHash>
#include <QUrl>

QString BBSVideoSites::domainOf(const QString &role)
{
    // The sites table is read once per run, so its domains are worked out once per thread: the
    // video pass asks for them for every post with a player.
    thread_local QHash<QString, QString> known;
    const auto kept = known.constFind(role);
    if (kept != known.cend())
        return *kept;
    const QString host = Sites::host(role);
    // A host with no registrable domain (an address) is its own.
    QString domain = RegistrableDomain::of(host);
    if (domain.isEmpty())
        domain = host;
    if (known.size() < 64)
        known.insert(role, domain);
    return domain;
}

bool BBSVideoSites::belongsTo(const QString &address, const QString &role)
{
    // The role's domain in lower case, from the per-thread table above (as the sites table
    // compares hosts: the domain itself or any host under it).
    thread_local QHash<QString, QString> lowered;
    auto kept = lowered.constFind(role);
    if (kept == lowered.cend()) {
        if (lowered.size() >= 64)
            lowered.clear();
        kept = lowered.insert(role, domainOf(role).toLower());
    }
    const QString &domain = *kept;
    // A page's players are looked at twice (asked ahead, then rewritten) and by several roles:
    // each address of a usual length is parsed once.
    thread_local QHash<QString, QString> hosts;
    const auto hostOf = [](const QString &text) { return QUrl(text.trimmed(), QUrl::TolerantMode).host().toLower(); };
    QString host;
    if (address.size() > 2048) {
        host = hostOf(address);
    } else {
        auto known = hosts.constFind(address);
        if (known == hosts.cend()) {
            if (hosts.size() >= 256)
                hosts.clear();
            known = hosts.insert(address, hostOf(address));
        }
        host = *known;
    }
    if (domain.isEmpty() || host.isEmpty())
        return false;
    return host == domain
        || (host.size() > domain.size() && host.endsWith(domain) && host.at(host.size() - domain.size() - 1) == QLatin1Char('.'));
}

QString BBSVideoSites::url(const QString &role, const QString &path)
{
    return Sites::url(role, path);
}

bool BBSVideoSites::mentionsHost(const QString &text, const QString &role)
{
    const QString host = Sites::host(role);
    return !host.isEmpty() && text.contains(host, Qt::CaseInsensitive);
}
